// The main window's run as a user meets it: the start page in the frame, locking by Ctrl+L and by
// inactivity (on the injected clock), the tray menu as built at start, "open_settings" under the
// lock. Under xvfb-run it runs on the X11 platform, elsewhere offscreen.
#include "app/AppShell.h"
#include "app/MainWindow.h"
#include "platform/TrayIcon.h"
#include "state/AppUtils.h"
#include "state/RootState.h"
#include "state/Services.h"
#include "state/SessionManagerNotifier.h"
#include "storage/PreferenceService.h"
#include "support/TestMain.h"
#include "ui/desktop/DesktopBaseView.h"
#include "ui/kit/Navigator.h"
#include "ui/phone/MobileBaseView.h"

#include <QTemporaryDir>

using namespace korvane;

namespace {
constexpr qint64 kStart = 1'700'000'000'000;

struct Shell {
    QTemporaryDir dir;
    qint64 nowMs = kStart;
    AppShell shell;
    explicit Shell(LayoutKind layout = LayoutKind::Desktop, std::function<void(PreferenceService&)> before = {})
        : shell(options(layout))
    {
        if (before) {
            PreferenceService preferences(dir.path());
            before(preferences);
        }
        shell.start();
    }
    ShellOptions options(LayoutKind layout)
    {
        ShellOptions o;
        o.layout = layout;
        o.folder = dir.path();
        o.clock = Clock{[this] { return nowMs * 1000; }};
        o.startTrayWindow = false;
        o.registerUrlScheme = false;
        return o;
    }
    PreferenceService& preferences() { return shell.services().preferences(); }
    void setOptions(const LockingOptions& options) { QVERIFY(AppUtils::setLockingOptions(preferences(), options)); }
};
} // namespace

class TestShell : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The window starts on the start page, in the frame, unlocked, with the frameless flag and
    // its minimum size.
    void startsOnTheStartPage()
    {
        Shell s;
        MainWindow& window = s.shell.window();
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window.minimumSize(), MainWindow::kMinimumSize);
        auto* view = qobject_cast<DesktopBaseView*>(window.currentBaseView());
        QVERIFY(view);
        QCOMPARE(view->applicationType(), ApplicationType::Startup);
        QVERIFY(!window.isLockScreenShown());
        QCOMPARE(s.shell.services().navigator(), static_cast<ShellNavigator*>(&window));
    }

    // With a PIN the app starts locked: the lock screen is pushed after the first frame.
    void startsLockedWithAPin()
    {
        Shell s(LayoutKind::Desktop, [](PreferenceService& p) {
            LockingOptions o;
            o.usePIN = true;
            AppUtils::setLockingOptions(p, o);
        });
        QVERIFY(s.shell.startLockingOptions().appIsLocked);
        QTRY_VERIFY(s.shell.window().isLockScreenShown());
    }

    // Ctrl+L locks when a PIN exists, and does nothing otherwise.
    void ctrlLLocks()
    {
        // Not a first start: no first-run wizard over the window.
        Shell s(LayoutKind::Desktop, [](PreferenceService& p) { p.setPlainValue(QStringLiteral("firstOpened"), false); });
        QVERIFY(!s.preferences().plainValue(QStringLiteral("firstOpened")).toBool(true));
        MainWindow& window = s.shell.window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(!window.isLockScreenShown());
        LockingOptions options;
        options.usePIN = true;
        s.setOptions(options);
        QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(window.isLockScreenShown());
        QVERIFY(AppUtils::getLockingOptions(s.preferences()).appIsLocked);
    }

    // The inactivity lock, driven by the session's clock: a minute without activity locks.
    void inactivityLocks()
    {
        Shell s;
        LockingOptions options;
        options.usePIN = true;
        options.lockWhenInactive = true;
        options.selectedInactiveTime = 1;
        s.setOptions(options);
        SessionManagerNotifier& session = s.shell.services().sessionManager();
        session.updateTimeoutDurations();
        QCOMPARE(session.durationMs(), qint64(60000));
        s.nowMs += 30000;
        session.watcher().poll();
        QVERIFY(!s.shell.window().isLockScreenShown());
        s.nowMs += 31000;
        session.watcher().poll();
        QTRY_VERIFY(s.shell.window().isLockScreenShown());
    }

    // "Settings" from the tray while locked: at no moment is the lock screen gone; the one on
    // top opens the settings after the unlock, and the base view below stays.
    void openSettingsWhileLocked()
    {
        Shell s;
        MainWindow& window = s.shell.window();
        LockingOptions options;
        options.usePIN = true;
        s.setOptions(options);
        s.shell.root().lockApp();
        QTRY_VERIFY(!window.pageStack()->isAnimating());
        QWidget* base = window.currentBaseView();
        bool everUnlocked = false;
        connect(window.pageStack(), &Navigator::topChanged, this, [&] { everUnlocked = everUnlocked || !window.isLockScreenShown(); });
        s.shell.root().onTrayMenuItemClick(QStringLiteral("open_settings"));
        QVERIFY(!everUnlocked);
        QVERIFY(window.isLockScreenShown());
        QCOMPARE(window.topLockScreenFlags(), std::optional<LockScreenFlags>(LockScreenFlags{false, true}));
        QCOMPARE(window.currentBaseView(), base);
        QTest::qWait(20);
        QCOMPARE(window.pageStack()->depth(), 2); // the base view and one lock screen
    }

    // A new base view while locked goes under the lock screen, which stays on top.
    void baseViewChangesUnderTheLock()
    {
        Shell s;
        MainWindow& window = s.shell.window();
        LockingOptions options;
        options.usePIN = true;
        s.setOptions(options);
        s.shell.root().lockApp();
        window.replaceWithBaseView({ApplicationType::Pelm});
        QVERIFY(window.topLockScreenFlags().has_value());
        QCOMPARE(window.currentBaseViewType(), std::optional<ApplicationType>(ApplicationType::Pelm));
        QTest::qWait(20);
        QCOMPARE(window.pageStack()->depth(), 2);
    }

    // Unlocked, "Settings" replaces the page by the settings base view.
    void openSettingsUnlocked()
    {
        Shell s;
        s.shell.root().onTrayMenuItemClick(QStringLiteral("open_settings"));
        auto* view = qobject_cast<DesktopBaseView*>(s.shell.window().currentBaseView());
        QVERIFY(view);
        QCOMPARE(view->applicationType(), ApplicationType::Settings);
    }

    // The tray icon's menu as built at start.
    void trayMenuAtStart()
    {
        Shell s(LayoutKind::Desktop, [](PreferenceService& p) {
            LockingOptions o;
            o.usePIN = true;
            AppUtils::setLockingOptions(p, o);
        });
        QStringList keys;
        for (const TrayMenuItem& item : s.shell.trayIcon().items())
            keys << item.key;
        QCOMPARE(keys, (QStringList{QStringLiteral("show_window"), QStringLiteral("open_quick_access"),
                                    QStringLiteral("open_password_generator"), QString(), QStringLiteral("lock_app"), QString(),
                                    QStringLiteral("open_settings"), QStringLiteral("exit_app")}));
    }

    // The window's own maximise is remembered for the next start.
    void maximiseIsStored()
    {
        Shell s;
        MainWindow& window = s.shell.window();
        window.showMaximized();
        QTRY_COMPARE(s.preferences().plainValue(QStringLiteral("windowMaximized")).toBool(false), true);
        window.showNormal();
        QTRY_COMPARE(s.preferences().plainValue(QStringLiteral("windowMaximized")).toBool(true), false);
    }

    // The phone layout shows the phone base view.
    void phoneLayout()
    {
        Shell s(LayoutKind::Phone);
        auto* view = qobject_cast<MobileBaseView*>(s.shell.window().currentBaseView());
        QVERIFY(view);
        QVERIFY(!(s.shell.window().windowFlags() & Qt::FramelessWindowHint));
    }
};

KORVANE_TEST_MAIN(TestShell)
#include "tst_x11_window.moc"
