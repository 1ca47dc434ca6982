// The overlays besides dialogs: transient messages (titles by colour, time on the registry's
// clock, stacking), the busy indicator (nesting, the lock timer's time left, the mask taking the
// clicks), the bottom sheet's answers however it closes, and tip bubbles and tours.
#include "state/PausableTimer.h"
#include "state/ThemeHelper.h"
#include "storage/PreferenceService.h"
#include "support/OverlayWindow.h"
#include "support/TestMain.h"
#include "ui/kit/BottomSheet.h"
#include "ui/kit/BusyOverlay.h"
#include "ui/kit/TipBubble.h"
#include "ui/kit/ToastLayer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

using namespace korvane;
using namespace korvane::test;

namespace {

QColor namedColor(const QString& name, const ThemeTokens& tokens)
{
    if (name == QLatin1String("error"))
        return tokens.error;
    if (name == QLatin1String("success"))
        return tokens.success;
    if (name == QLatin1String("almost error")) {
        QColor c = tokens.error;
        c.setAlpha(254);
        return c;
    }
    return QColor(0xFFFFCC00); // a warning yellow
}

/// The tour's bubble waiting for a press (those pressed already are fading out).
TipBubble* waitingTip(QWidget* window)
{
    for (TipBubble* tip : window->findChildren<TipBubble*>())
        if (tip->isVisible() && !tip->property("pressed").toBool())
            return tip;
    return nullptr;
}

QString timerState(const PausableTimer& timer)
{
    if (timer.isActive())
        return QStringLiteral("running");
    if (timer.isPaused())
        return QStringLiteral("paused");
    return QStringLiteral("stopped");
}

} // namespace

class TestOverlays : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ---- transient messages -------------------------------------------------------------

    // Without a title, the exact error colour says "Error", the exact success colour "Success",
    // any other colour nothing; the close button sits 5 lower without a title line.
    void toastTitles_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("error colour") << "error" << QString() << "Error";
        QTest::newRow("success colour") << "success" << QString() << "Success";
        QTest::newRow("warning colour: no title") << "warning" << QString() << QString();
        QTest::newRow("nearly the error colour: no title") << "almost error" << QString() << QString();
        QTest::newRow("a given title, translated") << "error" << "lblWarning" << "Warning";
        QTest::newRow("a given text") << "warning" << "Saved elsewhere" << "Saved elsewhere";
    }
    void toastTitles()
    {
        QFETCH(QString, color);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        OverlayWindow w;
        FlushbarHelper::FlushbarOptions options;
        if (!title.isEmpty())
            options.title = title;
        ToastCard* card = FlushbarHelper::showFlushbar(&w.window, QStringLiteral("lblError"), namedColor(color, w.services.theme().tokens()), options);
        QCOMPARE(card->title(), shown);
        auto* titleLabel = card->findChild<QLabel*>(QStringLiteral("ToastTitle"));
        QCOMPARE(titleLabel != nullptr, !shown.isEmpty());
        // The message is shown as given, never translated.
        QCOMPARE(card->findChild<QLabel*>(QStringLiteral("ToastMessage"))->text(), QStringLiteral("lblError"));
        QCOMPARE(card->closeButton()->y(), shown.isEmpty() ? 5 : 0);
        QCOMPARE(card->width(), 400);
    }

    // A message stays for its duration on the registry's clock (2 s unless given), to the
    // millisecond.
    void toastTiming_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<qint64>("stays");
        QTest::newRow("default") << 0 << qint64(2000);
        QTest::newRow("a copy") << 1000 << qint64(1000);
        QTest::newRow("failed sign-in") << 10000 << qint64(10000);
    }
    void toastTiming()
    {
        QFETCH(int, duration);
        QFETCH(qint64, stays);
        OverlayWindow w;
        FlushbarHelper::FlushbarOptions options;
        if (duration > 0)
            options.durationMs = duration;
        FlushbarHelper::showFlushbar(&w.window, QStringLiteral("Copied"), w.services.theme().tokens().success, options);
        ToastLayer& toasts = w.host().toasts();
        w.time.ms += stays - 1;
        toasts.poll();
        QCOMPARE(toasts.cards().size(), 1);
        QVERIFY(toasts.isVisible());
        w.time.ms += 1;
        toasts.poll();
        QCOMPARE(toasts.cards().size(), 0);
        QVERIFY(!toasts.isVisible());
    }

    // Messages stack at the top-right corner, newest below; one closed by its button leaves
    // the others, which close up; each goes at its own time.
    void toastStacking()
    {
        OverlayWindow w(QSize(1000, 700));
        const ThemeTokens tokens = w.services.theme().tokens();
        ToastCard* first = FlushbarHelper::showFlushbar(&w.window, QStringLiteral("one"), tokens.error, {.title = {}, .durationMs = 3000});
        ToastCard* second = FlushbarHelper::showFlushbar(&w.window, QStringLiteral("two"), tokens.success);
        ToastCard* third = FlushbarHelper::showFlushbar(&w.window, QStringLiteral("three"), QColor(Qt::blue), {.title = {}, .durationMs = 5000});
        ToastLayer& toasts = w.host().toasts();
        QCOMPARE(toasts.cards(), (QList<ToastCard*>{first, second, third}));
        QCOMPARE(toasts.geometry().topLeft(), QPoint(1000 - 400 - ToastLayer::kMargin, ToastLayer::kTopMargin));
        QCOMPARE(second->y(), first->height() + ToastLayer::kSpacing);
        QCOMPARE(third->y(), second->y() + second->height() + ToastLayer::kSpacing);

        QTest::mouseClick(second->closeButton(), Qt::LeftButton);
        QCOMPARE(toasts.cards(), (QList<ToastCard*>{first, third}));
        QCOMPARE(third->y(), first->height() + ToastLayer::kSpacing);

        w.time.ms += 3000;
        toasts.poll();
        QCOMPARE(toasts.cards(), QList<ToastCard*>{third});
        QCOMPARE(third->y(), 0);
        w.time.ms += 2000;
        toasts.poll();
        QVERIFY(toasts.cards().isEmpty());
        // The layer keeps the top-right corner when the window changes size.
        FlushbarHelper::showFlushbar(&w.window, QStringLiteral("four"), tokens.error);
        w.window.resize(1200, 700);
        QTRY_COMPARE(toasts.x(), 1200 - 400 - ToastLayer::kMargin);
    }

    // With the system clock (no registry), the timer takes a message away by itself.
    void toastGoesByItself()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        FlushbarHelper::showFlushbar(&window, QStringLiteral("Saved"), QColor(Qt::green), {.title = {}, .durationMs = 50});
        QCOMPARE(OverlayHost::of(&window)->toasts().cards().size(), 1);
        QTRY_COMPARE(OverlayHost::of(&window)->toasts().cards().size(), 0);
    }

    // Messages reach the main window through the registry; with no window up nothing is shown.
    void toastOnTheMainWindow()
    {
        OverlayWindow w;
        QVERIFY(!FlushbarHelper::showFlushbar(w.services, QStringLiteral("lost"), QColor(Qt::red)));
        MainWindowStandIn main;
        main.resize(900, 600);
        main.show();
        w.services.setNavigator(&main);
        ToastCard* card = FlushbarHelper::showFlushbar(w.services, QStringLiteral("shown"), QColor(Qt::red));
        QVERIFY(card);
        QCOMPARE(card->window(), &main);
        w.services.setNavigator(nullptr);
    }

    void darkenOrBrighten_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("red, light look") << QColor(0xFFFF1A1A) << false << QColor(0xFFFFB3B3);
        QTest::newRow("red, dark look") << QColor(0xFFF20000) << true << QColor(0xFF590000);
        QTest::newRow("lightness stops at 0") << QColor(0xFF1C1C1C) << true << QColor(0xFF000000);
        QTest::newRow("white stays white") << QColor(0xFFFFFFFF) << false << QColor(0xFFFFFFFF);
    }
    void darkenOrBrighten()
    {
        QFETCH(QColor, color);
        QFETCH(bool, dark);
        QFETCH(QColor, expected);
        QCOMPARE(ThemeHelper::darkenOrBrightenColor(dark, color).rgba(), expected.rgba());
    }

    // ---- busy indicator -----------------------------------------------------------------

    // Steps: start/cancel/pause the lock timer, +N ms on the clock, show (fixed: not
    // dismissible), hide, tap on the mask. Then: operations running, mask shown, timer state and
    // time left.
    void busyAndLockTimer_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("timer");
        QTest::addColumn<qint64>("left");
        QTest::newRow("keeps the time left") << "start +10000 show +60000 hide" << 0 << false << "running" << qint64(20000);
        QTest::newRow("nested: paused until the last") << "start +5000 show show +1000 hide" << 1 << true << "paused" << qint64(25000);
        QTest::newRow("nested: the last hide resumes") << "start +5000 show show hide hide" << 0 << false << "running" << qint64(25000);
        QTest::newRow("hide twice resumes once") << "start show +1000 hide +4000 hide" << 0 << false << "running" << qint64(26000);
        QTest::newRow("never started: the first hide starts it") << "show +5000 hide" << 0 << false << "running" << qint64(30000);
        QTest::newRow("a tap takes the mask, the timer stays paused") << "start +10000 show tap +5000" << 0 << false << "paused" << qint64(20000);
        QTest::newRow("...until the next hide") << "start +10000 show tap +5000 hide" << 0 << false << "running" << qint64(20000);
        QTest::newRow("a fixed mask ignores taps") << "start showFixed tap" << 1 << true << "paused" << qint64(30000);
        QTest::newRow("hide with nothing shown resumes") << "start +1000 pause hide" << 0 << false << "running" << qint64(29000);
        QTest::newRow("a cancelled timer is left alone") << "start cancel show hide" << 0 << false << "stopped" << qint64(0);
    }
    void busyAndLockTimer()
    {
        QFETCH(QString, steps);
        QFETCH(int, depth);
        QFETCH(bool, shown);
        QFETCH(QString, timer);
        QFETCH(qint64, left);
        OverlayWindow w;
        PausableTimer& lock = w.services.lockingTimer();
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            if (step.startsWith(QLatin1Char('+')))
                w.time.ms += step.mid(1).toLongLong();
            else if (step == QLatin1String("start"))
                lock.start();
            else if (step == QLatin1String("cancel"))
                lock.cancel();
            else if (step == QLatin1String("pause"))
                lock.pause();
            else if (step == QLatin1String("show"))
                LoaderHelper::show(&w.window);
            else if (step == QLatin1String("showFixed"))
                LoaderHelper::show(&w.window, {.dismissible = false, .loadingText = {}});
            else if (step == QLatin1String("hide"))
                LoaderHelper::hide(&w.window);
            else if (step == QLatin1String("tap"))
                QTest::mouseClick(&w.host().busy(), Qt::LeftButton, {}, QPoint(10, 10));
        }
        QCOMPARE(w.host().busy().depth(), depth);
        QCOMPARE(w.host().busy().isVisible(), shown);
        QCOMPARE(timerState(lock), timer);
        QCOMPARE(lock.remainingMs(), left);
        lock.cancel();
    }

    // The text of the innermost operation shows; "Please wait..." when none is given.
    void busyTexts()
    {
        OverlayWindow w;
        BusyOverlay& busy = w.host().busy();
        LoaderHelper::show(&w.window);
        QCOMPARE(busy.text(), QStringLiteral("Please wait..."));
        LoaderHelper::show(&w.window, {.dismissible = true, .loadingText = QStringLiteral("Migrating")});
        QCOMPARE(busy.text(), QStringLiteral("Migrating"));
        LoaderHelper::hide(&w.window);
        QCOMPARE(busy.text(), QStringLiteral("Please wait..."));
        LoaderHelper::hide(&w.window);
        QVERIFY(!busy.isVisible());
        w.services.lockingTimer().cancel();
    }

    // The mask takes the clicks and the keys meant for the page under it, and gives the focus
    // back when it goes.
    void busyBlocksThePage()
    {
        OverlayWindow w;
        auto* button = new QPushButton(QStringLiteral("Press"), &w.window);
        button->setGeometry(100, 100, 120, 40);
        button->show();
        auto* field = new QLineEdit(&w.window);
        field->setGeometry(100, 200, 200, 30);
        field->show();
        QApplication::setActiveWindow(&w.window);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        field->setFocus();
        QSignalSpy clicked(button, &QPushButton::clicked);
        // Clicks go through the window, to whatever is on top at that point.
        LoaderHelper::show(&w.window, {.dismissible = false, .loadingText = {}});
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, QPoint(150, 120));
        QCOMPARE(clicked.count(), 0);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QCOMPARE(field->text(), QString());
        LoaderHelper::hide(&w.window);
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, QPoint(150, 120));
        QCOMPARE(clicked.count(), 1);
        w.services.lockingTimer().cancel();
    }

    // ---- bottom sheet -------------------------------------------------------------------

    // The sheet answers however it closes: its close button (after the close callback), a tap
    // beside it, Escape, a swipe down past a quarter of its height, or its content's own value.
    void sheetAnswers_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("closeCalls");
        QTest::newRow("close button") << "close" << true << "none" << 1;
        QTest::newRow("tap beside") << "barrier" << true << "none" << 0;
        QTest::newRow("tap beside, fixed") << "barrier" << false << "open" << 0;
        QTest::newRow("Escape") << "escape" << true << "none" << 0;
        QTest::newRow("swipe down far") << "swipe:300" << true << "none" << 0;
        QTest::newRow("swipe down a little") << "swipe:60" << true << "open" << 0;
        QTest::newRow("the content's answer") << "answer" << true << "picked" << 0;
    }
    void sheetAnswers()
    {
        QFETCH(QString, way);
        QFETCH(bool, dismissible);
        QFETCH(QString, expected);
        QFETCH(int, closeCalls);
        OverlayWindow w(QSize(420, 860));
        int calls = 0;
        ModalBottomSheetHelper::SheetOptions options;
        options.dismissible = dismissible;
        options.close = [&] { ++calls; };
        auto* content = new QLabel(QStringLiteral("content"));
        Watched<std::optional<QVariant>> answer(ModalBottomSheetHelper::modalBottomSheet(&w.window, QStringLiteral("lblWarning"), content, options));
        KorvaneDialog* sheet = w.dialog();
        QVERIFY(sheet);
        const QRect resting(0, 860 - 688, 420, 688);
        QTRY_COMPARE(sheet->geometry(), resting); // slid up
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("SheetTitle"))->text(), QStringLiteral("Warning"));

        if (way == QLatin1String("close")) {
            QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("SheetClose")), Qt::LeftButton);
        } else if (way == QLatin1String("barrier")) {
            QTest::mouseClick(sheet->barrier(), Qt::LeftButton, {}, QPoint(200, 50));
        } else if (way == QLatin1String("escape")) {
            QTest::keyClick(sheet, Qt::Key_Escape);
        } else if (way.startsWith(QLatin1String("swipe:"))) {
            const int distance = way.mid(6).toInt();
            const QPoint from(210, 10);
            QTest::mousePress(sheet, Qt::LeftButton, {}, from);
            QTest::mouseMove(sheet, from + QPoint(0, distance / 2));
            QCOMPARE(sheet->y(), resting.y() + distance / 2); // it follows the finger
            QTest::mouseRelease(sheet, Qt::LeftButton, {}, from + QPoint(0, distance));
        } else if (way == QLatin1String("answer")) {
            Dialogs::close(content, QStringLiteral("picked"));
        }

        QCOMPARE(calls, closeCalls);
        if (expected == QLatin1String("open")) {
            QTRY_COMPARE(sheet->geometry(), resting);
            expectStillOpen(sheet, [&] { return answer.done(); });
            return;
        }
        QTRY_VERIFY(answer.done());
        QCOMPARE(answerText(answer.answer()), expected);
        QVERIFY(!w.dialog());
    }

    // ---- tips ---------------------------------------------------------------------------

    // Where the bubble sits for each placement: below or above the control, aligned with it, at
    // its right or centred, kept 15 from the window's edges.
    void tipPlacement_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<bool>("above");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("pointer");
        QTest::addColumn<QRect>("bubble");
        const int aligned = int(TipOptions::Horizontal::Aligned);
        QTest::newRow("below, aligned") << QRect(300, 400, 80, 30) << false << aligned << int(TipOptions::Pointer::TopLeft) << QRect(300, 444, 250, 160);
        QTest::newRow("above, pointer at the lower left")
            << QRect(300, 400, 80, 30) << true << aligned << int(TipOptions::Pointer::BottomLeft) << QRect(300, 226, 250, 160);
        QTest::newRow("at the control's right")
            << QRect(300, 400, 80, 30) << false << int(TipOptions::Horizontal::Right) << int(TipOptions::Pointer::TopRight) << QRect(130, 444, 250, 160);
        QTest::newRow("centred") << QRect(300, 400, 80, 30) << false << int(TipOptions::Horizontal::Centre) << int(TipOptions::Pointer::Top) << QRect(215, 444, 250, 160);
        QTest::newRow("kept inside the window") << QRect(950, 400, 40, 30) << false << aligned << int(TipOptions::Pointer::Top) << QRect(735, 444, 250, 160);
    }
    void tipPlacement()
    {
        QFETCH(QRect, anchor);
        QFETCH(bool, above);
        QFETCH(int, horizontal);
        QFETCH(int, pointer);
        QFETCH(QRect, bubble);
        OverlayWindow w(QSize(1000, 700));
        auto* control = new QPushButton(QStringLiteral("Menu"), &w.window);
        control->setGeometry(anchor);
        control->show();
        TipOptions options;
        options.message = QStringLiteral("Open the menu here");
        options.rightAction = QStringLiteral("Next");
        options.size = QSize(250, 160);
        options.above = above;
        options.horizontal = TipOptions::Horizontal(horizontal);
        options.pointer = TipOptions::Pointer(pointer);
        auto* tip = new TipBubble(control, options);
        QCOMPARE(tip->bubbleRect(), bubble);
        tip->finish(TipChoice::Dismissed);
    }

    // The bubble answers its buttons; without a left action only the right one shows; a bubble
    // whose control goes answers Dismissed; it follows its control when the window changes.
    void tipAnswers()
    {
        OverlayWindow w;
        auto* control = new QPushButton(QStringLiteral("Menu"), &w.window);
        control->setGeometry(50, 50, 80, 30);
        control->show();
        TipOptions options;
        options.message = QStringLiteral("Tip");
        options.rightAction = QStringLiteral("OK");
        Watched<TipChoice> right(TipBubble::show(control, options));
        auto* tip = w.window.findChild<TipBubble*>();
        QVERIFY(!tip->leftButton());
        QVERIFY(tip->rightButton()->x() > tip->width() / 2);
        QCOMPARE(tip->width(), TipBubble::kDefaultWidth);
        control->move(60, 80);
        QCOMPARE(tip->bubbleRect().top(), 80 + 30 + options.padding + TipBubble::kPointer);
        QTest::mouseClick(tip->rightButton(), Qt::LeftButton);
        QTRY_VERIFY(right.done());
        QCOMPARE(right.answer(), TipChoice::Right);
        QTRY_VERIFY(!w.window.findChild<TipBubble*>()); // faded out and gone

        options.leftAction = QStringLiteral("Dismiss");
        Watched<TipChoice> left(TipBubble::show(control, options));
        QTest::mouseClick(w.window.findChild<TipBubble*>()->leftButton(), Qt::LeftButton);
        QTRY_VERIFY(left.done());
        QCOMPARE(left.answer(), TipChoice::Left);

        Watched<TipChoice> gone(TipBubble::show(control, options));
        delete control;
        QTRY_VERIFY(gone.done());
        QCOMPARE(gone.answer(), TipChoice::Dismissed);
    }

    // A tip shown once is stored as seen as soon as it is up; a seen tip does not show again;
    // the other flags keep their values.
    void tipShownOnce()
    {
        OverlayWindow w;
        auto* control = new QPushButton(QStringLiteral("Password"), &w.window);
        control->show();
        TipOptions options;
        options.message = QStringLiteral("Long press to view enlarged password");
        options.rightAction = QStringLiteral("OK");
        PreferenceService& preferences = w.services.preferences();
        Watched<std::optional<TipChoice>> first(ShowcaseTips::showOnce(control, preferences, ShowcaseTip::EnlargePassword, options));
        QVERIFY(w.window.findChild<TipBubble*>());
        const ShowcaseFlags stored = ShowcaseUtils::getShowcaseOptions(preferences);
        QCOMPARE(stored.flag(ShowcaseTip::EnlargePassword), std::optional<bool>(false));
        QCOMPARE(stored.flag(ShowcaseTip::Business), std::optional<bool>(true));
        QVERIFY(!first.done());
        w.window.findChild<TipBubble*>()->finish(TipChoice::Dismissed);
        QTRY_VERIFY(first.done());

        Watched<std::optional<TipChoice>> second(ShowcaseTips::showOnce(control, preferences, ShowcaseTip::EnlargePassword, options));
        QVERIFY(second.done());
        QVERIFY(!second.answer());
    }

    // A tour shows its steps in order: "Next" moves on, "Done" on the last step completes it,
    // "Dismiss" ends it early.
    void tour_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QStringList>("rightLabels");
        QTest::addColumn<bool>("completed");
        QTest::newRow("through to the end") << QStringList{"right", "right", "right"} << QStringList{"Next", "Next", "Done"} << true;
        QTest::newRow("dismissed at the second") << QStringList{"right", "left"} << QStringList{"Next", "Next"} << false;
    }
    void tour()
    {
        QFETCH(QStringList, presses);
        QFETCH(QStringList, rightLabels);
        QFETCH(bool, completed);
        OverlayWindow w;
        QList<ShowcaseTips::Step> steps;
        for (int i = 0; i < 3; ++i) {
            auto* control = new QPushButton(QString::number(i), &w.window);
            control->setGeometry(100 + 150 * i, 100, 100, 30);
            control->show();
            TipOptions options;
            options.message = QStringLiteral("Step %1").arg(i);
            steps.append({control, options});
        }
        Watched<bool> tour(ShowcaseTips::runTour(steps));
        QStringList seen;
        for (const QString& press : presses) {
            QTRY_VERIFY(waitingTip(&w.window));
            TipBubble* tip = waitingTip(&w.window);
            QCOMPARE(tip->leftButton()->text(), QStringLiteral("Dismiss"));
            seen << tip->rightButton()->text();
            tip->setProperty("pressed", true);
            QTest::mouseClick(press == QLatin1String("right") ? tip->rightButton() : tip->leftButton(), Qt::LeftButton);
        }
        QTRY_VERIFY(tour.done());
        QCOMPARE(tour.answer(), completed);
        QCOMPARE(seen, rightLabels);
    }

    // Pictures of each overlay over its window, in both looks.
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
        {
            OverlayWindow w(QSize(1000, 700), ThemeMode(mode));
            const ThemeTokens tokens = w.services.theme().tokens();
            FlushbarHelper::showFlushbar(&w.window, QStringLiteral("The entry could not be saved."), tokens.error);
            FlushbarHelper::showFlushbar(&w.window, QStringLiteral("Copied to the clipboard"), tokens.success);
            FlushbarHelper::showFlushbar(&w.window, QStringLiteral("You are offline: the changes are kept on this computer until you are back."),
                                         QColor(0xFFFFCC00));
            auto* control = new QPushButton(QStringLiteral("Menu"), &w.window);
            control->setGeometry(40, 300, 100, 36);
            control->show();
            TipOptions options;
            options.message = QStringLiteral("Open the menu to add a space or change the settings.");
            options.leftAction = QStringLiteral("Dismiss");
            options.rightAction = QStringLiteral("Next");
            options.size = QSize(260, 130);
            options.pointer = TipOptions::Pointer::TopLeft;
            Watched<TipChoice> tip(TipBubble::show(control, options));
            QTest::qWait(TipBubble::kFadeInMs + 50);
            saveScreenshot(&w.window, QStringLiteral("toasts_and_tip.") + look);
            LoaderHelper::show(&w.window, {.dismissible = true, .loadingText = QStringLiteral("Migrating")});
            saveScreenshot(&w.window, QStringLiteral("busy.") + look);
            LoaderHelper::hide(&w.window);
            w.services.lockingTimer().cancel();
        }
        {
            OverlayWindow w(QSize(420, 860), ThemeMode(mode));
            auto* list = new QLabel(QStringLiteral("Vault one\nVault two\nVault three"));
            Watched<std::optional<QVariant>> sheet(ModalBottomSheetHelper::modalBottomSheet(&w.window, QStringLiteral("Select a vault"), list));
            QTRY_COMPARE(w.dialog()->y(), 860 - 688);
            saveScreenshot(&w.window, QStringLiteral("sheet.") + look);
            w.dialog()->dismiss();
            QTRY_VERIFY(sheet.done());
        }
    }
};

KORVANE_TEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
