#include "../state/FakeShell.h"
#include "core/AppLocalizations.h"
#include "state/AppUtils.h"
#include "state/Services.h"
#include "services/AppService.h"
#include "services/OfflineNotifier.h"
#include "state/ApplicationNotifier.h"
#include "storage/PreferenceService.h"
#include "platform/ConnectivityService.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"
#include "ui/ViewFactory.h"
#include "ui/desktop/DesktopBaseView.h"
#include "ui/desktop/DesktopWindowFrame.h"
#include "ui/desktop/WindowButtons.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/Navigator.h"
#include "ui/kit/PlaceholderPage.h"
#include "state/Theme.h"
#include "ui/phone/MobileBaseView.h"
#include "ui/phone/PageLayout.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace korvane;
using namespace korvane::test;

namespace {
QStringList menuKeys(QMenu* menu)
{
    QStringList keys;
    for (QAction* action : menu->actions())
        keys << (action->isSeparator() ? QStringLiteral("-") : action->data().toString());
    return keys;
}
} // namespace

class TestShellViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Theme().setMode(ThemeMode::Light); }

    void navigatorStack()
    {
        Navigator navigator;
        navigator.resize(400, 300);
        navigator.show();
        auto* a = new QLabel(QStringLiteral("a"));
        auto* b = new QLabel(QStringLiteral("b"));
        auto* c = new QLabel(QStringLiteral("c"));
        navigator.push(a);
        QVERIFY(!navigator.pop()); // the bottom page stays
        navigator.push(b, Navigator::Transition::Fade);
        QVERIFY(navigator.isAnimating());
        QTRY_VERIFY(!navigator.isAnimating());
        QCOMPARE(navigator.top(), b);
        navigator.replace(c);
        QCOMPARE(navigator.pages(), (QList<QWidget*>{a, c}));
        QVERIFY(navigator.remove(a));
        QCOMPARE(navigator.pages(), QList<QWidget*>{c});
        QVERIFY(!navigator.remove(c)); // never the only page
    }

    void themeModeFromStored_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("mode");
        QTest::newRow("light") << qint64(0) << int(ThemeMode::Light);
        QTest::newRow("dark") << qint64(1) << int(ThemeMode::Dark);
        QTest::newRow("system") << qint64(2) << int(ThemeMode::System);
        QTest::newRow("outside: unchanged") << qint64(7) << -1;
    }
    void themeModeFromStored()
    {
        QFETCH(qint64, stored);
        QFETCH(int, mode);
        const auto parsed = Theme::modeFromStored(stored);
        QCOMPARE(parsed ? int(*parsed) : -1, mode);
    }

    void themeSetsPaletteAndStyle()
    {
        QTemporaryDir dir;
        Services services(dir.path());
        Theme& theme = services.theme();
        theme.setMode(ThemeMode::Dark);
        QVERIFY(theme.isDark());
        QCOMPARE(theme.tokens().background, ThemeTokens::darkSet().background);
        QCOMPARE(QApplication::palette().color(QPalette::Window), ThemeTokens::darkSet().background);
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("#TitleBar")));
        theme.setMode(ThemeMode::Light);
        QCOMPARE(QApplication::palette().color(QPalette::Window), ThemeTokens::lightSet().background);
    }

    // The frame's menus, in order, with their commands; the offline item follows the mode.
    void desktopFrameMenus()
    {
        QTemporaryDir dir;
        Services services(dir.path());
        DesktopBaseView view(services, {ApplicationType::Authenticator});
        const QList<QAction*> menus = view.frame()->menuBar()->actions();
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menuKeys(menus[0]->menu()), (QStringList{QStringLiteral("butCheckForUpdates"), QStringLiteral("lblSettings"),
                                                          QStringLiteral("lblGoOffline"), QStringLiteral("-"), QStringLiteral("lblExit")}));
        QCOMPARE(menuKeys(menus[1]->menu()), QStringList{QStringLiteral("lblPasswordGenerator")});
        QCOMPARE(menuKeys(menus[2]->menu()),
                 (QStringList{QStringLiteral("lblAboutKorvane"), QStringLiteral("-"), QStringLiteral("mnuForum"),
                              QStringLiteral("mnuFollowUsBlog"), QStringLiteral("lblKnowledgeBase"), QStringLiteral("butShowReleaseNotes")}));
        view.frame()->setForceOffline(true);
        QCOMPARE(view.frame()->action(FrameCommand::ToggleOffline)->data().toString(), QStringLiteral("lblGoOnline"));

        QSignalSpy commands(&view, &DesktopBaseView::frameCommand);
        view.frame()->action(FrameCommand::Exit)->trigger();
        QCOMPARE(commands.count(), 1);
        QCOMPARE(commands.at(0).at(0).value<FrameCommand>(), FrameCommand::Exit);
        QVERIFY(!view.frame()->readOnlyBadge()->isVisible());
    }

    // The maximise button shows restore while the application notifier says maximised; it
    // starts from the stored value.
    void windowButtonsFollowTheNotifier()
    {
        QTemporaryDir dir;
        Services services(dir.path());
        services.preferences().setPlainValue(QStringLiteral("windowMaximized"), true);
        DesktopBaseView view(services, {ApplicationType::Startup});
        WindowButtons* buttons = view.frame()->windowButtons();
        QVERIFY(services.applicationNotifier().windowMaximized());
        QVERIFY(buttons->showsRestore());
        QSignalSpy restore(&view, &DesktopBaseView::restoreClicked);
        buttons->maximizeButton()->click();
        QCOMPARE(restore.count(), 1);
        services.applicationNotifier().setWindowMaximized(false);
        QVERIFY(!buttons->showsRestore());
        QSignalSpy maximize(&view, &DesktopBaseView::maximizeClicked);
        buttons->maximizeButton()->click();
        QCOMPARE(maximize.count(), 1);
    }

    // Each application type shows its view (placeholders name the space kind); the Personal
    // view is recorded as shown.
    void viewPerType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<bool>("personal");
        QTest::newRow("authenticator") << int(ApplicationType::Authenticator) << QStringLiteral("lblSpaceAuthenticator") << false;
        QTest::newRow("personal") << int(ApplicationType::Personal) << QStringLiteral("lblSpacePersonal") << true;
        QTest::newRow("business") << int(ApplicationType::PasswordBrimvale) << QStringLiteral("lblSpaceBusiness") << false;
        QTest::newRow("pelm") << int(ApplicationType::Pelm) << QStringLiteral("lblSpacePelm") << false;
        QTest::newRow("start page") << int(ApplicationType::Startup) << QStringLiteral("lblStartPage") << false;
        QTest::newRow("settings") << int(ApplicationType::Settings) << QStringLiteral("lblSettings") << false;
    }
    void viewPerType()
    {
        QFETCH(int, type);
        QFETCH(QString, titleKey);
        QFETCH(bool, personal);
        QTemporaryDir dir;
        Services services(dir.path());
        DesktopBaseView view(services, {ApplicationType(type)});
        auto* page = qobject_cast<PlaceholderPage*>(view.contentView());
        QVERIFY(page);
        QCOMPARE(page->titleKey(), titleKey);
        QCOMPARE(services.appService().isPersonalLegacy, personal);
        QCOMPARE(services.preferences().plainValue(QStringLiteral("isPersonal")).toBool(), personal);
    }

    // A base view made locked pushes the lock screen once, after its first frame.
    void showLockPushesOnce()
    {
        QTemporaryDir dir;
        Services services(dir.path());
        FakeNavigator navigator;
        services.setNavigator(&navigator);
        BaseViewRequest request{ApplicationType::Startup};
        request.showLock = true;
        DesktopBaseView view(services, request);
        QVERIFY(!view.request().showLock);
        QVERIFY(navigator.lockScreens.isEmpty());
        QTRY_COMPARE(navigator.lockScreens.size(), 1);
        QCOMPARE(navigator.lockScreens[0], LockScreenFlags{});
        view.show();
        QTest::qWait(50);
        QCOMPARE(navigator.lockScreens.size(), 1);
    }

    // With "firstOpened" set the first-run wizard opens after the first layout; closing it in any
    // way clears the flag, so the next base view shows none.
    void firstRunWizard()
    {
        QTemporaryDir dir;
        Services services(dir.path());
        services.preferences().setPlainValue(QStringLiteral("firstOpened"), true);
        DesktopBaseView view(services, {ApplicationType::Startup});
        view.resize(1200, 850);
        view.show();
        QTRY_VERIFY(view.wizardDialog());
        auto* dialog = qobject_cast<KorvaneDialog*>(view.wizardDialog());
        QVERIFY(dialog);
        QVERIFY(!dialog->dismissible());
        dialog->finishWith(QDialog::Rejected);
        QTRY_COMPARE(services.preferences().plainValue(QStringLiteral("firstOpened")).toBool(true), false);

        DesktopBaseView next(services, {ApplicationType::Startup});
        next.show();
        QTest::qWait(50);
        QVERIFY(!next.wizardDialog());
    }

    // The stored forced-offline choice holds whatever the network says; without it the network
    // decides.
    void offlineFollowsTheNetworkUnlessForced()
    {
        ConnectivityResult network = ConnectivityResult::wifi;
        {
            QTemporaryDir dir;
            Services services(dir.path());
            auto& connectivity = services.connectivity();
            connectivity.setSourceForTesting([&] { return network; });
            records::OfflineOptions forced;
            forced.forceOffline = true;
            AppUtils::setOfflineOptions(services.preferences(), forced);
            DesktopBaseView view(services, {ApplicationType::Startup});
            QTRY_VERIFY(services.offlineNotifier().isOffline());
            QTRY_COMPARE(view.frame()->action(FrameCommand::ToggleOffline)->data().toString(), QStringLiteral("lblGoOnline"));
            connectivity.announceForTesting();
            QTest::qWait(20);
            QVERIFY(services.offlineNotifier().isOffline());
        }
        {
            QTemporaryDir dir;
            Services services(dir.path());
            auto& connectivity = services.connectivity();
            connectivity.setSourceForTesting([&] { return network; });
            DesktopBaseView view(services, {ApplicationType::Startup});
            QVERIFY(!services.offlineNotifier().isOffline());
            network = ConnectivityResult::none;
            connectivity.announceForTesting();
            QTRY_VERIFY(services.offlineNotifier().isOffline());
            QCOMPARE(view.frame()->action(FrameCommand::ToggleOffline)->data().toString(), QStringLiteral("lblGoOffline"));
            network = ConnectivityResult::ethernet;
            connectivity.announceForTesting();
            QTRY_VERIFY(!services.offlineNotifier().isOffline());
        }
    }

    // The phone layout has no settings view; the base view says the app is up.
    void phoneBaseView()
    {
        QTemporaryDir dir;
        Services services(dir.path());
        MobileBaseView settings(services, {ApplicationType::Settings});
        QVERIFY(!settings.currentView());
        QVERIFY(services.applicationNotifier().isCompleted());
        MobileBaseView business(services, {ApplicationType::PasswordBrimvale});
        auto* layout = qobject_cast<PageLayout*>(business.currentView());
        QVERIFY(layout);
        QVERIFY(layout->titleLabel());
        QCOMPARE(layout->actionCount(), 0);
    }

    void pageLayoutDefaults()
    {
        PageLayout page(nullptr);
        QVERIFY(page.body());
        QCOMPARE(page.titleLabel()->text(), QString());
        QVERIFY(!page.offlineBanner()->isVisibleTo(&page));
        page.setOffline(true);
        QVERIFY(page.offlineBanner()->isVisibleTo(&page));
    }

    // Screenshots for a reviewer, checked by the harness: the desktop frame and the phone base
    // view in both themes.
    void screenshots()
    {
        QTemporaryDir dir;
        Services services(dir.path());
        DesktopBaseView desktop(services, {ApplicationType::Startup});
        KORVANE_CHECK_SCREENSHOT(&desktop, QStringLiteral("shell/desktop_frame"), services.theme());
        // The packaged font is taller than the old one: every menu still fits in the title bar.
        QMenuBar* menuBar = desktop.frame()->menuBar();
        for (QAction* menu : menuBar->actions())
            QVERIFY2(menuBar->rect().contains(menuBar->actionGeometry(menu)), qPrintable(menu->text()));
        MobileBaseView phone(services, {ApplicationType::Authenticator});
        KORVANE_CHECK_SCREENSHOT(&phone, QStringLiteral("shell/phone_base_view"), services.theme(), Screenshots::Layout::Phone);
    }
};

KORVANE_TEST_MAIN(TestShellViews)
#include "tst_shellviews.moc"
