// The dialogs drawn in their window: what each kind answers for each way of closing it, its
// actions and texts, the number-matching field bound to the app model, forms and drawers, and a
// dialog following the page it was opened over.
#include "state/AppModel.h"
#include "support/OverlayWindow.h"
#include "support/TestMain.h"
#include "support/Wait.h"
#include "ui/kit/Navigator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace korvane;
using namespace korvane::test;

namespace {

/// A dialog being shown: whether it has answered, and its answer as text.
struct Shown {
    std::function<bool()> done;
    std::function<QString()> answer;
};

template <typename T>
Shown watch(QCoro::Task<T> task)
{
    auto watched = std::make_shared<Watched<T>>(std::move(task));
    return Shown{[watched] { return watched->done(); }, [watched] { return answerText(watched->answer()); }};
}

Shown show(const QString& kind, QWidget* window)
{
    using namespace Dialogs;
    if (kind == QLatin1String("okCancel"))
        return watch(showOkCancelDialog(window, QStringLiteral("lblWarning"), QStringLiteral("AnErrorOccured")));
    if (kind == QLatin1String("okCancelFixed")) {
        OkCancelOptions options;
        options.dismissible = false;
        return watch(showOkCancelDialog(window, QStringLiteral("lblWarning"), QStringLiteral("AnErrorOccured"), options));
    }
    if (kind == QLatin1String("ok"))
        return watch(showOkDialog(window, QStringLiteral("lblError"), QStringLiteral("AnErrorOccured")));
    if (kind == QLatin1String("okDismissible"))
        return watch(showOkDialog(window, QStringLiteral("lblError"), QStringLiteral("AnErrorOccured"), true));
    if (kind == QLatin1String("choice") || kind == QLatin1String("choiceFixed")) {
        DialogOptions options;
        options.actions = {DialogAction::of(QStringLiteral("Keep"), QStringLiteral("keep")),
                           DialogAction::of(QStringLiteral("Drop"), QStringLiteral("drop"), ActionStyle::Destructive)};
        options.dismissible = kind == QLatin1String("choice");
        return watch(showDialogValue(window, QStringLiteral("Which one?"), QStringLiteral("Pick one"), options));
    }
    if (kind == QLatin1String("content")) {
        auto* content = new QLineEdit;
        content->setObjectName(QStringLiteral("Inner"));
        return watch(showDialogWithContentValue(window, QStringLiteral("Title"), content));
    }
    if (kind == QLatin1String("number")) {
        auto* services = &OverlayHost::of(window)->services()->appModel();
        return watch(showNumberMatchingDialog(window, *services, {}, {}, QStringLiteral("Decline"), QStringLiteral("Approve")));
    }
    return {};
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each way of closing each kind: a button answers its value; Escape and a tap beside the
    // dialog dismiss it where allowed ("open": the dialog stays, nothing is answered).
    void closingWays_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ok/cancel: OK") << "okCancel" << "button:OK" << "true";
        QTest::newRow("ok/cancel: Cancel") << "okCancel" << "button:Cancel" << "false";
        QTest::newRow("ok/cancel: Escape") << "okCancel" << "escape" << "false";
        QTest::newRow("ok/cancel: tap beside") << "okCancel" << "barrier" << "false";
        QTest::newRow("ok/cancel fixed: Escape") << "okCancelFixed" << "escape" << "open";
        QTest::newRow("ok/cancel fixed: tap beside") << "okCancelFixed" << "barrier" << "open";
        QTest::newRow("ok/cancel fixed: OK") << "okCancelFixed" << "button:OK" << "true";
        QTest::newRow("ok: OK") << "ok" << "button:OK" << "true";
        QTest::newRow("ok: Escape") << "ok" << "escape" << "open";
        QTest::newRow("ok: tap beside") << "ok" << "barrier" << "open";
        QTest::newRow("ok dismissible: tap beside") << "okDismissible" << "barrier" << "false";
        QTest::newRow("ok dismissible: Escape") << "okDismissible" << "escape" << "false";
        QTest::newRow("custom: first") << "choice" << "button:Keep" << "keep";
        QTest::newRow("custom: destructive") << "choice" << "button:Drop" << "drop";
        QTest::newRow("custom: tap beside") << "choice" << "barrier" << "none";
        QTest::newRow("custom: Escape") << "choice" << "escape" << "none";
        QTest::newRow("custom fixed: tap beside") << "choiceFixed" << "barrier" << "open";
        QTest::newRow("content: Close") << "content" << "button:Close" << "none";
        QTest::newRow("content: tap beside") << "content" << "barrier" << "none";
        QTest::newRow("content: its own answer") << "content" << "inner" << "typed";
        QTest::newRow("number: Escape") << "number" << "escape" << "open";
        QTest::newRow("number: tap beside") << "number" << "barrier" << "open";
        QTest::newRow("number: decline") << "number" << "button:Decline" << "none";
    }
    void closingWays()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        QFETCH(QString, expected);
        OverlayWindow w;
        const Shown shown = show(kind, &w.window);
        KorvaneDialog* dialog = w.dialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isEmbedded());
        QVERIFY(dialog->isVisible());
        QVERIFY(!shown.done());

        if (way.startsWith(QLatin1String("button:"))) {
            QPushButton* button = buttonWithText(dialog, way.mid(7));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (way == QLatin1String("escape")) {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused && dialog->isAncestorOf(focused) ? focused : dialog, Qt::Key_Escape);
        } else if (way == QLatin1String("barrier")) {
            // Through the window: the barrier is what lies on top beside the dialog.
            QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        } else if (way == QLatin1String("inner")) {
            QVERIFY(Dialogs::close(dialog->findChild<QLineEdit*>(QStringLiteral("Inner")), QStringLiteral("typed")));
        }

        if (expected == QLatin1String("open")) {
            QCOMPARE(w.dialog(), dialog);
            expectStillOpen(dialog, shown.done);
            return;
        }
        QTRY_VERIFY(shown.done());
        QCOMPARE(shown.answer(), expected);
        QVERIFY(!w.dialog());
        // The barrier goes with its dialog.
        QTRY_COMPARE(w.host().layers().size(), 0);
    }

    // The actions each kind shows, in order, and which titles are translated.
    void actionsAndTitles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("title");
        QTest::newRow("ok/cancel: cancel first") << "okCancel" << QStringList{"Cancel", "OK"} << "Warning";
        QTest::newRow("ok: translated title") << "ok" << QStringList{"OK"} << "Error";
        QTest::newRow("custom: in order, title as given") << "choice" << QStringList{"Keep", "Drop"} << "Which one?";
        QTest::newRow("content: one literal Close") << "content" << QStringList{"Close"} << "Title";
        QTest::newRow("number: decline, approve") << "number" << QStringList{"Decline", "Approve"} << "Sign-in request";
    }
    void actionsAndTitles()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, actions);
        QFETCH(QString, title);
        OverlayWindow w;
        const Shown shown = show(kind, &w.window);
        KorvaneDialog* dialog = w.dialog();
        QCOMPARE(actionLabels(dialog), actions);
        QCOMPARE(dialog->titleLabel()->text(), title);
        QVERIFY(dialog->titleLabel()->isVisible());
        dialog->dismiss();
        QTRY_VERIFY(shown.done());
    }

    // Button titles are used as handed in; a destructive OK is drawn in the error colour; the
    // message is translated.
    void okCancelTitlesAndDestructiveMark()
    {
        OverlayWindow w;
        Dialogs::OkCancelOptions options;
        options.okTitle = QStringLiteral("lblDelete");
        options.cancelTitle = QStringLiteral("Keep it");
        options.destructive = true;
        Watched<bool> answer(Dialogs::showOkCancelDialog(&w.window, QStringLiteral("lblDelete"), QStringLiteral("AnErrorOccured"), options));
        KorvaneDialog* dialog = w.dialog();
        QCOMPARE(actionLabels(dialog), (QStringList{"Keep it", "lblDelete"}));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("DialogMessage"))->text(), QStringLiteral("An error occurred."));
        QPushButton* ok = buttonWithText(dialog, QStringLiteral("lblDelete"));
        QCOMPARE(ok->property("actionStyle").toInt(), int(Dialogs::ActionStyle::Destructive));
        QCOMPARE(ok->palette().color(QPalette::ButtonText), w.services.theme().tokens().error);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(answer.done());
        QVERIFY(answer.answer());
    }

    // A dialog without actions gets one close action in the text colour; "Close" of a content
    // dialog runs onClose while the dialog is still up, then closes it with no value.
    void builtInCloseActions()
    {
        OverlayWindow w;
        Watched<std::optional<QVariant>> plain(Dialogs::showDialogValue(&w.window, QStringLiteral("lblWarning"), QStringLiteral("as given")));
        KorvaneDialog* dialog = w.dialog();
        QCOMPARE(actionLabels(dialog), QStringList{QStringLiteral("Close")});
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("lblWarning"));
        QCOMPARE(buttonWithText(dialog, QStringLiteral("Close"))->palette().color(QPalette::ButtonText), w.services.theme().tokens().text);
        QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Close")), Qt::LeftButton);
        QTRY_VERIFY(plain.done());
        QVERIFY(!plain.answer());

        bool sawDialogUp = false;
        Dialogs::ContentOptions options;
        options.onClose = [&] { sawDialogUp = w.dialog() != nullptr; };
        Watched<std::optional<QVariant>> content(Dialogs::showDialogWithContentValue(&w.window, QStringLiteral("T"), new QLabel(QStringLiteral("x")), options));
        QPushButton* close = buttonWithText(w.dialog(), QStringLiteral("Close"));
        QCOMPARE(close->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(content.done());
        QVERIFY(sawDialogUp);
        QVERIFY(!content.answer());
    }

    // The error dialog: nothing but its action closes it; the action closes the dialog first and
    // then runs the callback.
    void errorDialog()
    {
        OverlayWindow w;
        int calls = 0;
        bool closedBeforeCallback = false;
        Dialogs::ErrorOptions options;
        options.actionText = QStringLiteral("Retry");
        options.actionCallback = [&] {
            ++calls;
            closedBeforeCallback = w.dialog() == nullptr;
        };
        WatchedVoid shown(Dialogs::showErrorDialog(&w.window, QStringLiteral("It broke"), options));
        KorvaneDialog* dialog = w.dialog();
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Error"));
        QCOMPARE(actionLabels(dialog), QStringList{QStringLiteral("Retry")});
        QTest::mouseClick(dialog->barrier(), Qt::LeftButton, {}, QPoint(3, 3));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTest::qWait(20);
        QCOMPARE(w.dialog(), dialog);
        QCOMPARE(calls, 0);
        QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Retry")), Qt::LeftButton);
        QTRY_VERIFY(shown.done());
        QCOMPARE(calls, 1);
        QVERIFY(closedBeforeCallback);

        // Without an action text: the translated "lblClose".
        WatchedVoid plain(Dialogs::showErrorDialog(&w.window, QStringLiteral("Again")));
        QCOMPARE(actionLabels(w.dialog()), QStringList{QStringLiteral("Close")});
        w.dialog()->dismiss();
        QTRY_VERIFY(plain.done());
    }

    // The number field starts with the app model's value and follows it; approve answers the
    // field's text (empty included), decline none; both clear the model's value.
    void numberMatching_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("later");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("expected");
        QTest::newRow("approve the model's number") << "482" << QString() << QString() << "Approve" << "'482'";
        QTest::newRow("the field follows the model") << "111" << "222" << QString() << "Approve" << "'222'";
        QTest::newRow("approve an empty field") << QString() << QString() << QString() << "Approve" << "''";
        QTest::newRow("digits only") << QString() << QString() << "12a3" << "Approve" << "'123'";
        QTest::newRow("decline") << "482" << QString() << QString() << "Decline" << "none";
    }
    void numberMatching()
    {
        QFETCH(QString, start);
        QFETCH(QString, later);
        QFETCH(QString, typed);
        QFETCH(QString, press);
        QFETCH(QString, expected);
        OverlayWindow w;
        AppModel& model = w.services.appModel();
        wait(model.setNumberMatchingValue(start));
        Watched<std::optional<QString>> answer(
            Dialogs::showNumberMatchingDialog(&w.window, model, {}, QStringLiteral("AnErrorOccured"), QStringLiteral("Decline"), QStringLiteral("Approve")));
        KorvaneDialog* dialog = w.dialog();
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("NumberMatchingField"));
        QCOMPARE(field->text(), start);
        QCOMPARE(field->placeholderText(), QStringLiteral("Enter number"));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("DialogMessage"))->text(), QStringLiteral("An error occurred."));
        if (!later.isEmpty()) {
            wait(model.setNumberMatchingValue(later));
            QCOMPARE(field->text(), later);
        }
        if (!typed.isEmpty())
            QTest::keyClicks(field, typed);
        QTest::mouseClick(buttonWithText(dialog, press), Qt::LeftButton);
        QTRY_VERIFY(answer.done());
        QCOMPARE(answerText(answer.answer()), expected);
        QCOMPARE(model.numberMatchingValue(), QString());
    }

    // The push sign-in reaches the main window through the registry; with none up it answers
    // none at once.
    void numberMatchingOnTheMainWindow()
    {
        OverlayWindow w;
        Watched<std::optional<QString>> lost(Dialogs::showNumberMatchingDialog(w.services, {}, {}, QStringLiteral("No"), QStringLiteral("Yes")));
        QTRY_VERIFY(lost.done());
        QVERIFY(!lost.answer());

        MainWindowStandIn main;
        main.resize(900, 600);
        main.show();
        w.services.setNavigator(&main);
        wait(w.services.appModel().setNumberMatchingValue(QStringLiteral("57")));
        Watched<std::optional<QString>> shown(Dialogs::showNumberMatchingDialog(w.services, {}, {}, QStringLiteral("No"), QStringLiteral("Yes")));
        KorvaneDialog* dialog = Dialogs::openDialog(&main);
        QVERIFY(dialog);
        QTest::mouseClick(buttonWithText(dialog, QStringLiteral("Yes")), Qt::LeftButton);
        QTRY_VERIFY(shown.done());
        QCOMPARE(answerText(shown.answer()), QStringLiteral("'57'"));
        w.services.setNavigator(nullptr);
    }

    // Tab keeps the focus inside the dialog; closing it gives the focus back.
    void focusStaysInside()
    {
        OverlayWindow w;
        auto* field = new QLineEdit(&w.window);
        field->show();
        QApplication::setActiveWindow(&w.window);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        field->setFocus();
        Watched<bool> answer(Dialogs::showOkCancelDialog(&w.window, QStringLiteral("T"), QStringLiteral("M")));
        KorvaneDialog* dialog = w.dialog();
        QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(answer.done());
        QTRY_COMPARE(QApplication::focusWidget(), field);
    }

    // A dialog opened over a page shows only while that page is on top (a lock screen pushed
    // above hides it) and is dismissed when the page goes away.
    void dialogFollowsItsPage()
    {
        OverlayWindow w;
        auto* navigator = new Navigator(&w.window);
        auto* layout = new QVBoxLayout(&w.window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(navigator);
        auto* page = new QLabel(QStringLiteral("page"));
        navigator->push(page);
        Watched<bool> answer(Dialogs::showOkCancelDialog(page, QStringLiteral("T"), QStringLiteral("M")));
        KorvaneDialog* dialog = w.dialog();
        QVERIFY(dialog->isVisible());

        navigator->push(new QLabel(QStringLiteral("lock")));
        QVERIFY(!dialog->isVisible());
        QVERIFY(!w.dialog());
        navigator->pop();
        QVERIFY(dialog->isVisible());
        QVERIFY(!answer.done());

        navigator->replace(new QLabel(QStringLiteral("next")));
        QTRY_VERIFY(answer.done());
        QVERIFY(!answer.answer());
        QVERIFY(!w.dialog());
    }

    // The form: translated title with capitals, its size (65 % of the window by default), and
    // its ways of closing.
    void formClosing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("pop");
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("closeFunctionCalls");
        QTest::newRow("top close") << "top" << true << true << "none" << 1;
        QTest::newRow("top close, the function closes") << "top" << false << true << "open" << 1;
        QTest::newRow("bottom close") << "bottom" << true << true << "none" << 0;
        QTest::newRow("tap beside") << "barrier" << true << true << "none" << 0;
        QTest::newRow("tap beside, fixed") << "barrier" << true << false << "open" << 0;
        QTest::newRow("the content's answer") << "content" << true << false << "saved" << 0;
    }
    void formClosing()
    {
        QFETCH(QString, way);
        QFETCH(bool, pop);
        QFETCH(bool, dismissible);
        QFETCH(QString, expected);
        QFETCH(int, closeFunctionCalls);
        OverlayWindow w;
        int calls = 0;
        Dialogs::FormOptions options;
        options.showClose = true;
        options.closeFunctionPop = pop;
        options.barrierDismissible = dismissible;
        options.closeFunction = [&] { ++calls; };
        auto* content = new QLabel(QStringLiteral("form"));
        Watched<std::optional<QVariant>> answer(Dialogs::showForm(&w.window, QStringLiteral("lblKorvaneSetup"), content, options));
        KorvaneDialog* form = w.dialog();
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("DialogTitle"))->text(), QStringLiteral("Korvane Setup"));
        if (way == QLatin1String("top"))
            QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("FormTopClose")), Qt::LeftButton);
        else if (way == QLatin1String("bottom"))
            QTest::mouseClick(buttonWithText(form, QStringLiteral("Close")), Qt::LeftButton);
        else if (way == QLatin1String("barrier"))
            QTest::mouseClick(form->barrier(), Qt::LeftButton, {}, QPoint(2, 2));
        else
            Dialogs::close(content, QStringLiteral("saved"));
        QCOMPARE(calls, closeFunctionCalls);
        if (expected == QLatin1String("open")) {
            expectStillOpen(form, [&] { return answer.done(); });
            return;
        }
        QTRY_VERIFY(answer.done());
        QCOMPARE(answerText(answer.answer()), expected);
    }

    void formSize_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("given") << QSize(600, 260) << QRect(200, 220, 600, 260);
        QTest::newRow("65 % of the window") << QSize() << QRect(175, 122, 650, 455);
        QTest::newRow("width only") << QSize(500, 0) << QRect(250, 122, 500, 455);
        QTest::newRow("larger than the window") << QSize(5000, 300) << QRect(24, 200, 952, 300);
    }
    void formSize()
    {
        QFETCH(QSize, asked);
        QFETCH(QRect, geometry);
        OverlayWindow w(QSize(1000, 700));
        Dialogs::FormOptions options;
        options.size = asked;
        Watched<std::optional<QVariant>> answer(Dialogs::showForm(&w.window, QStringLiteral("T"), new QWidget, options));
        QCOMPARE(w.dialog()->geometry(), geometry);
        w.dialog()->dismiss();
        QTRY_VERIFY(answer.done());
    }

    void capitalizeWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("words") << "save entries to" << "Save Entries To";
        QTest::newRow("capitals kept") << "reconnect KORVANE" << "Reconnect KORVANE";
        QTest::newRow("several blanks") << "a  b" << "A  B";
        QTest::newRow("empty") << "" << "";
    }
    void capitalizeWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Dialogs::capitalizeWords(text), expected);
    }

    // Side drawers: where they sit and how wide they are; a tap beside closes them.
    void drawer_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<bool>("isMenu");
        QTest::addColumn<int>("staticWidth");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("menu") << int(Qt::LeftEdge) << true << 0 << QRect(80, 35, 350, 735);
        QTest::newRow("fixed width") << int(Qt::LeftEdge) << false << 500 << QRect(80, 35, 500, 735);
        QTest::newRow("share of the window") << int(Qt::LeftEdge) << false << 0 << QRect(80, 35, 300, 735);
        QTest::newRow("right edge") << int(Qt::RightEdge) << false << 450 << QRect(750, 35, 450, 735);
    }
    void drawer()
    {
        QFETCH(int, edge);
        QFETCH(bool, isMenu);
        QFETCH(int, staticWidth);
        QFETCH(QRect, geometry);
        OverlayWindow w(QSize(1200, 800));
        Dialogs::DrawerOptions options;
        options.edge = Qt::Edge(edge);
        options.isMenu = isMenu;
        if (staticWidth > 0)
            options.staticWidth = staticWidth;
        Watched<std::optional<QVariant>> answer(Dialogs::showMenuDrawer(&w.window, new QLabel(QStringLiteral("menu")), options));
        KorvaneDialog* drawer = w.dialog();
        QCOMPARE(drawer->geometry(), geometry);
        // It keeps the window's height when the window changes size.
        w.window.resize(1200, 900);
        QTRY_COMPARE(drawer->height(), 900 - 65);
        w.window.resize(1200, 800);
        QTRY_COMPARE(drawer->geometry(), geometry);
        QTest::mouseClick(drawer, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!answer.done());
        QTest::mouseClick(drawer->barrier(), Qt::LeftButton, {}, edge == Qt::LeftEdge ? QPoint(1190, 400) : QPoint(10, 400));
        QTRY_VERIFY(answer.done());
        QVERIFY(!answer.answer());
    }

    // A window's picture shows its dialog over the barrier, in both looks.
    void screenshots_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("light") << int(ThemeMode::Light);
        QTest::newRow("dark") << int(ThemeMode::Dark);
    }
    void screenshots()
    {
        QFETCH(int, mode);
        const QString look = mode == int(ThemeMode::Dark) ? QStringLiteral("dark") : QStringLiteral("light");
        OverlayWindow w(QSize(1000, 700), ThemeMode(mode));
        auto* page = new QLabel(QStringLiteral("The page under the dialog"), &w.window);
        page->setGeometry(20, 20, 400, 40);
        page->show();
        Dialogs::OkCancelOptions options;
        options.destructive = true;
        options.okTitle = QStringLiteral("Delete");
        Watched<bool> confirm(Dialogs::showOkCancelDialog(&w.window, QStringLiteral("lblWarning"),
                                                          QStringLiteral("Do you really want to delete this entry? It cannot be undone."), options));
        const QImage picture = w.window.grab().toImage();
        saveScreenshot(&w.window, QStringLiteral("dialog_confirm.") + look);
        // The barrier dims the page: a corner pixel is the background darkened.
        QVERIFY(picture.pixelColor(2, 2) != w.services.theme().tokens().background);
        QCOMPARE(picture.pixelColor(w.dialog()->geometry().center().x(), w.dialog()->geometry().top() + 5), w.services.theme().tokens().surface);
        w.dialog()->dismiss();
        QTRY_VERIFY(confirm.done());

        Watched<std::optional<QString>> number(Dialogs::showNumberMatchingDialog(&w.window, w.services.appModel(), {}, QStringLiteral("Enter the number shown in your browser."),
                                                                                   QStringLiteral("Decline"), QStringLiteral("Approve")));
        saveScreenshot(&w.window, QStringLiteral("dialog_number.") + look);
        w.dialog()->dismiss();
        QTRY_VERIFY(number.done());

        Dialogs::FormOptions form;
        form.size = QSize(600, 260);
        form.showClose = true;
        Watched<std::optional<QVariant>> shownForm(
            Dialogs::showForm(&w.window, QStringLiteral("lblKorvaneSetup"), new QLabel(QStringLiteral("The form's content")), form));
        saveScreenshot(&w.window, QStringLiteral("dialog_form.") + look);
        w.dialog()->dismiss();
        QTRY_VERIFY(shownForm.done());

        Watched<std::optional<QVariant>> drawer(Dialogs::showMenuDrawer(&w.window, new QLabel(QStringLiteral("  Menu"))));
        saveScreenshot(&w.window, QStringLiteral("drawer.") + look);
        w.dialog()->dismiss();
        QTRY_VERIFY(drawer.done());
    }
};

KORVANE_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
