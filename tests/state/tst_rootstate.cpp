#include "FakeShell.h"
#include "state/AppUtils.h"
#include "state/HotKeyPreference.h"
#include "state/RootState.h"
#include "state/Services.h"
#include "state/ApplicationNotifier.h"
#include "storage/PreferenceService.h"
#include "storage/LogHelper.h"
#include "support/TestMain.h"

#include <QTemporaryDir>

using namespace korvane;
using namespace korvane::test;

namespace {
constexpr qint64 kNow = 1'700'000'000'000; // ms

struct Fixture {
    QTemporaryDir dir;
    qint64 nowMs = kNow;
    Services services{dir.path(), Clock{[this] { return nowMs * 1000; }}};
    FakeNavigator navigator;
    FakeWindow window;
    FakeSecondWindows secondWindows;
    FakeHotKeys hotKeys;
    QList<int> exits;
    QList<int> tempDeletions;
    RootState root{services,
                   RootState::Platform{&window, &secondWindows, &hotKeys, [this](int code) { exits.append(code); },
                                       [this] { tempDeletions.append(1); }},
                   Clock{[this] { return nowMs * 1000; }}};

    Fixture() { services.setNavigator(&navigator); }

    void store(const LockingOptions& options) { QVERIFY(AppUtils::setLockingOptions(services.preferences(), options)); }
    LockingOptions stored() { return AppUtils::getLockingOptions(services.preferences()); }
};

LockingOptions withPin()
{
    LockingOptions o;
    o.usePIN = true;
    return o;
}
} // namespace

class TestRootState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Locking on demand happens only when a PIN or biometric unlock exists.
    void lockAppNeedsAnUnlockMethod_data()
    {
        QTest::addColumn<bool>("pin");
        QTest::addColumn<bool>("biometric");
        QTest::addColumn<bool>("locks");
        QTest::newRow("no method") << false << false << false;
        QTest::newRow("PIN") << true << false << true;
        QTest::newRow("biometric") << false << true << true;
    }
    void lockAppNeedsAnUnlockMethod()
    {
        QFETCH(bool, pin);
        QFETCH(bool, biometric);
        QFETCH(bool, locks);
        Fixture f;
        LockingOptions options;
        options.usePIN = pin;
        options.useBiometric = biometric;
        f.store(options);
        f.root.lockApp();
        QCOMPARE(f.stored().appIsLocked, locks);
        QCOMPARE(f.navigator.lockScreens.size(), locks ? 1 : 0);
        // A second Ctrl+L does not stack a second lock screen.
        f.root.lockApp();
        QCOMPARE(f.navigator.lockScreens.size(), locks ? 1 : 0);
    }

    // Without a page stack the locked flag is stored and nothing is pushed.
    void lockWithoutNavigatorStoresTheFlag()
    {
        Fixture f;
        f.navigator.current = false;
        f.store(withPin());
        f.root.lockApp();
        QVERIFY(f.stored().appIsLocked);
        QVERIFY(f.navigator.lockScreens.isEmpty());
    }

    // The inactivity check.
    void timerCallback_data()
    {
        QTest::addColumn<bool>("lockWhenInactive");
        QTest::addColumn<bool>("pin");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<qint64>("timestampOffset");
        QTest::addColumn<bool>("expectLocked");
        QTest::addColumn<qint64>("expectTimestampOffset");
        // offsets relative to now; expect offset 1 means "unchanged from the stored value"
        QTest::newRow("off: nothing happens") << false << true << false << qint64(-1000) << false << qint64(-1000);
        QTest::newRow("timestamp in the past: locks") << true << true << false << qint64(-1000) << true << qint64(-1000);
        QTest::newRow("timestamp in the future: moves to now") << true << true << false << qint64(60000) << false << qint64(0);
        QTest::newRow("already locked: only the timestamp moves") << true << true << true << qint64(-1000) << true << qint64(0);
        QTest::newRow("no unlock method: never locks") << true << false << false << qint64(-1000) << false << qint64(-1000);
    }
    void timerCallback()
    {
        QFETCH(bool, lockWhenInactive);
        QFETCH(bool, pin);
        QFETCH(bool, locked);
        QFETCH(qint64, timestampOffset);
        QFETCH(bool, expectLocked);
        QFETCH(qint64, expectTimestampOffset);
        Fixture f;
        LockingOptions options;
        options.lockWhenInactive = lockWhenInactive;
        options.usePIN = pin;
        options.appIsLocked = locked;
        options.lockWhenInactiveTimestamp = kNow + timestampOffset;
        f.store(options);
        f.root.timerCallback();
        const LockingOptions after = f.stored();
        QCOMPARE(after.appIsLocked, expectLocked);
        QCOMPARE(after.lockWhenInactiveTimestamp, kNow + expectTimestampOffset);
        QCOMPARE(f.navigator.lockScreens.size(), expectLocked && !locked ? 1 : 0);
    }

    // The tray menu per option set: "Lock" and its separator only with an unlock method.
    void trayMenu_data()
    {
        QTest::addColumn<bool>("pin");
        QTest::addColumn<QString>("hotKey");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("quickAccessLabel");
        const QStringList withoutLock{QStringLiteral("show_window"), QStringLiteral("open_quick_access"),
                                      QStringLiteral("open_password_generator"), QString(), QStringLiteral("open_settings"),
                                      QStringLiteral("exit_app")};
        QStringList withLock = withoutLock;
        withLock.insert(4, QStringLiteral("lock_app"));
        withLock.insert(5, QString());
        QTest::newRow("no lock method") << false << QString() << withoutLock << QStringLiteral("Open Quick access (Ctrl+Shift+Space)");
        QTest::newRow("PIN") << true << QString() << withLock << QStringLiteral("Open Quick access (Ctrl+Shift+Space)");
        QTest::newRow("stored hot key")
            << false << QStringLiteral(R"({"key":{"usageCode":458796},"modifiers":["control","shift"]})") << withoutLock
            << QStringLiteral("Open Quick access (Control+Shift+Space)");
    }
    void trayMenu()
    {
        QFETCH(bool, pin);
        QFETCH(QString, hotKey);
        QFETCH(QStringList, keys);
        QFETCH(QString, quickAccessLabel);
        Fixture f;
        LockingOptions options;
        options.usePIN = pin;
        f.store(options);
        if (!hotKey.isEmpty())
            f.services.preferences().setPlainValue(QStringLiteral("hotKey"), hotKey);
        f.root.readLockingOptions();
        const QList<TrayMenuItem> items = f.root.trayMenuItems();
        QStringList itemKeys;
        for (const TrayMenuItem& item : items)
            itemKeys << item.key;
        QCOMPARE(itemKeys, keys);
        QCOMPARE(items[0].label, QStringLiteral("Open"));
        QCOMPARE(items[1].label, quickAccessLabel);
        QCOMPARE(items[2].label, QStringLiteral("Password Generator"));
        QCOMPARE(items.last().label, QStringLiteral("Exit"));
        QCOMPARE(items[items.size() - 2].label, QStringLiteral("Settings"));
    }

    // Before any options were read, the menu has no "Lock".
    void trayMenuBeforeOptionsAreRead()
    {
        Fixture f;
        f.store(withPin());
        for (const TrayMenuItem& item : f.root.trayMenuItems())
            QVERIFY(item.key != QStringLiteral("lock_app"));
    }

    void trayIconTogglesTheWindow()
    {
        Fixture f;
        f.window.focus = true;
        f.root.onTrayIconMouseDown();
        f.window.focus = false;
        f.root.onTrayIconMouseDown();
        QCOMPARE(f.window.log, (QStringList{QStringLiteral("hide"), QStringLiteral("show")}));
    }

    void trayItemsReachTheTrayWindow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("view");
        QTest::newRow("quick access") << QStringLiteral("open_quick_access") << 1;
        QTest::newRow("password generator") << QStringLiteral("open_password_generator") << 2;
    }
    void trayItemsReachTheTrayWindow()
    {
        QFETCH(QString, key);
        QFETCH(int, view);
        Fixture f;
        f.root.onTrayMenuItemClick(key);
        QCOMPARE(f.secondWindows.shown, (QList<std::pair<int, int>>{{1, view}}));
        // No second window, or one that cannot be listed: nothing happens.
        f.secondWindows.ids = QList<int>{};
        f.root.onTrayMenuItemClick(key);
        f.secondWindows.ids = std::nullopt;
        f.root.onTrayMenuItemClick(key);
        QCOMPARE(f.secondWindows.shown.size(), 1);
    }

    void trayLockItem()
    {
        Fixture f;
        f.store(withPin());
        f.root.onTrayMenuItemClick(QStringLiteral("lock_app"));
        QVERIFY(f.stored().appIsLocked);
        QCOMPARE(f.navigator.lockScreens.size(), 1);
        // Already locked: nothing more.
        f.root.onTrayMenuItemClick(QStringLiteral("lock_app"));
        QCOMPARE(f.navigator.log, QStringList{QStringLiteral("pushLock")});
    }

    // "Settings" from the tray while locked keeps a lock screen up at every moment: the new one
    // (opening the settings after the unlock) replaces the old one, nothing is popped first.
    void openSettingsWhileLockedKeepsTheLock()
    {
        Fixture f;
        f.store(withPin());
        f.root.lockApp();
        f.window.visible = false;
        f.root.onTrayMenuItemClick(QStringLiteral("open_settings"));
        QCOMPARE(f.navigator.lockScreens, (QList<LockScreenFlags>{{false, true}}));
        QVERIFY(!f.navigator.log.contains(QStringLiteral("pop")));
        QVERIFY(f.navigator.baseViews.isEmpty());
        QVERIFY(f.window.visible);
        QVERIFY(f.stored().appIsLocked);
    }

    void openSettingsWhileUnlockedShowsTheSettings()
    {
        Fixture f;
        f.root.onTrayMenuItemClick(QStringLiteral("open_settings"));
        QCOMPARE(f.navigator.baseViews.size(), 1);
        QCOMPARE(f.navigator.baseViews[0].applicationType, ApplicationType::Settings);
        QVERIFY(!f.navigator.baseViews[0].showLock);
        QVERIFY(!f.navigator.baseViews[0].skipForcePromptLogin);
        QCOMPARE(f.window.log, QStringList{QStringLiteral("show")});
    }

    // Exit closes the second windows, then ends with code 0 after 250 ms.
    void exitClosesSecondWindowsThenExits()
    {
        Fixture f;
        f.root.onTrayMenuItemClick(QStringLiteral("exit_app"));
        QCOMPARE(f.secondWindows.closed, 1);
        QVERIFY(f.exits.isEmpty()); // not at once
        QTRY_COMPARE(f.exits, QList<int>{0});
    }

    void hotKeyRegistration_data()
    {
        QTest::addColumn<QVariant>("quickAccess");
        QTest::addColumn<QString>("hotKey");
        QTest::addColumn<int>("registered");
        QTest::newRow("default key") << QVariant() << QString() << 1;
        QTest::newRow("quick access off") << QVariant(false) << QString() << 0;
        QTest::newRow("unreadable stored key") << QVariant() << QStringLiteral(R"({"key":{"usageCode":3}})") << 0;
    }
    void hotKeyRegistration()
    {
        QFETCH(QVariant, quickAccess);
        QFETCH(QString, hotKey);
        QFETCH(int, registered);
        Fixture f;
        if (quickAccess.isValid())
            f.services.preferences().setPlainValue(QStringLiteral("quickAccess"), quickAccess.toBool());
        if (!hotKey.isEmpty())
            f.services.preferences().setPlainValue(QStringLiteral("hotKey"), hotKey);
        f.root.registerHotkeys();
        QCOMPARE(f.hotKeys.unregistered, 1);
        QCOMPARE(f.hotKeys.registered.size(), registered);
        if (registered)
            QCOMPARE(f.hotKeys.registered[0], HotKeyPreference::defaultHotKey().toSpec());
        // The hot key's action shows the quick-access list.
        f.root.openQuickAccess();
        QCOMPARE(f.secondWindows.shown, (QList<std::pair<int, int>>{{1, 1}}));
    }

    // A hot key the session cannot grab is said in the log; the rest goes on.
    void hotKeyFailureIsLogged()
    {
        Fixture f;
        LogHelper::createLogFile();
        f.hotKeys.failWith = QStringLiteral("Another program already holds this hot key");
        f.root.registerHotkeys();
        QVERIFY(LogHelper::getContentOfLogFile().value_or(QString()).contains(QStringLiteral("Another program already holds this hot key")));
    }

    // Minimise and hide lock only with a method, "lock when paused" and the app unlocked.
    void pauseLockRule_data()
    {
        QTest::addColumn<bool>("pin");
        QTest::addColumn<bool>("lockWhenPause");
        QTest::addColumn<bool>("locks");
        QTest::newRow("PIN and lock when paused") << true << true << true;
        QTest::newRow("PIN without lock when paused") << true << false << false;
        QTest::newRow("lock when paused without a method") << false << true << false;
    }
    void pauseLockRule()
    {
        QFETCH(bool, pin);
        QFETCH(bool, lockWhenPause);
        QFETCH(bool, locks);
        for (const QString& how : {QStringLiteral("minimize"), QStringLiteral("hide"), QStringLiteral("other")}) {
            Fixture f;
            LockingOptions options;
            options.usePIN = pin;
            options.lockWhenPause = lockWhenPause;
            f.store(options);
            if (how == QStringLiteral("minimize"))
                f.root.onWindowMinimize();
            else
                f.root.onWindowEvent(how);
            QCOMPARE(f.stored().appIsLocked, locks && how != QStringLiteral("other"));
        }
    }

    void windowClose_data()
    {
        QTest::addColumn<bool>("minimizeOnClose");
        QTest::newRow("exit") << false;
        QTest::newRow("stay in the tray") << true;
    }
    void windowClose()
    {
        QFETCH(bool, minimizeOnClose);
        Fixture f;
        f.services.preferences().setPlainValue(QStringLiteral("minimizeOnClose"), minimizeOnClose);
        LockingOptions options = withPin();
        options.lockWhenPause = true;
        f.store(options);
        f.root.onWindowClose();
        QCOMPARE(f.tempDeletions.size(), 1);
        QCOMPARE(f.stored().appIsLocked, minimizeOnClose);
        if (minimizeOnClose) {
            QTest::qWait(300);
            QVERIFY(f.exits.isEmpty());
            QCOMPARE(f.secondWindows.closed, 0);
        } else {
            QCOMPARE(f.secondWindows.closed, 1);
            QTRY_COMPARE(f.exits, QList<int>{0});
        }
    }

    void closeButton()
    {
        Fixture f;
        f.services.preferences().setPlainValue(QStringLiteral("minimizeOnClose"), true);
        f.root.closeButton();
        QCOMPARE(f.window.log, QStringList{QStringLiteral("hide")});
        QVERIFY(f.exits.isEmpty());
        f.services.preferences().setPlainValue(QStringLiteral("minimizeOnClose"), false);
        f.root.closeButton();
        QTRY_COMPARE(f.exits, QList<int>{0});
    }

    void maximiseAndFullScreenAreStored()
    {
        Fixture f;
        f.root.maximizeButton();
        QVERIFY(f.services.applicationNotifier().windowMaximized());
        QCOMPARE(f.services.preferences().plainValue(QStringLiteral("windowMaximized")).toBool(), true);
        f.root.restoreButton();
        QVERIFY(!f.services.applicationNotifier().windowMaximized());
        QCOMPARE(f.services.preferences().plainValue(QStringLiteral("windowMaximized")).toBool(), false);
        QCOMPARE(f.window.log, (QStringList{QStringLiteral("maximize"), QStringLiteral("unmaximize")}));
        f.root.onWindowEnterFullScreen();
        QCOMPARE(f.services.preferences().plainValue(QStringLiteral("windowFullScreen")).toBool(), true);
        f.root.onWindowLeaveFullScreen();
        QCOMPARE(f.services.preferences().plainValue(QStringLiteral("windowFullScreen")).toBool(), false);
    }
};

KORVANE_TEST_MAIN(TestRootState)
#include "tst_rootstate.moc"
