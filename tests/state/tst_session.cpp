#include "state/AppUtils.h"
#include "state/ApplicationNotifier.h"
#include "state/GlobalTimerHelper.h"
#include "state/InactivityWatcher.h"
#include "state/PausableTimer.h"
#include "state/SessionManagerNotifier.h"
#include "storage/PreferenceService.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace korvane;

namespace {
struct FakeClock {
    qint64 ms = 1'000'000;
    Clock clock() { return Clock{[this] { return ms * 1000; }}; }
};
} // namespace

class TestSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The session runs out after its duration on the clock; a press restarts it, at most once a
    // second; typing is not watched at all.
    void watcherFollowsTheClock()
    {
        FakeClock time;
        InactivityWatcher watcher(time.clock());
        QSignalSpy timedOut(&watcher, &InactivityWatcher::timedOut);
        watcher.setDuration(60000);
        watcher.start();
        time.ms += 30000;
        watcher.pointerPressed(); // restarts: runs out 60 s from here
        time.ms += 500;
        watcher.pointerPressed(); // within a second of the last restart: ignored
        time.ms += 59000;
        watcher.poll();
        QCOMPARE(timedOut.count(), 0);
        time.ms += 600;
        watcher.poll();
        QCOMPARE(timedOut.count(), 1);
        QVERIFY(!watcher.isListening());
        // A stopped session never runs out.
        watcher.start();
        watcher.stop();
        time.ms += 600000;
        watcher.poll();
        QCOMPARE(timedOut.count(), 1);
    }

    void durations_data()
    {
        QTest::addColumn<bool>("lockWhenInactive");
        QTest::addColumn<int>("selected");
        QTest::addColumn<qint64>("expectedMs");
        QTest::newRow("off keeps 30 s") << false << 3 << qint64(30000);
        QTest::newRow("30 s") << true << 0 << qint64(30000);
        QTest::newRow("1 min") << true << 1 << qint64(60000);
        QTest::newRow("2 min") << true << 2 << qint64(120000);
        QTest::newRow("3 min") << true << 3 << qint64(180000);
        QTest::newRow("4 min") << true << 4 << qint64(240000);
        QTest::newRow("5 min") << true << 5 << qint64(300000);
        QTest::newRow("outside the table: 30 s") << true << 9 << qint64(30000);
    }
    void durations()
    {
        QFETCH(bool, lockWhenInactive);
        QFETCH(int, selected);
        QFETCH(qint64, expectedMs);
        QTemporaryDir dir;
        PreferenceService preferences(dir.path());
        LockingOptions options;
        options.lockWhenInactive = lockWhenInactive;
        options.selectedInactiveTime = selected;
        AppUtils::setLockingOptions(preferences, options);
        SessionManagerNotifier session(preferences, {});
        session.updateTimeoutDurations();
        QCOMPARE(session.durationMs(), expectedMs);
    }

    // Switching the inactivity lock off keeps the previous duration.
    void switchingOffKeepsTheDuration()
    {
        QTemporaryDir dir;
        PreferenceService preferences(dir.path());
        LockingOptions options;
        options.lockWhenInactive = true;
        options.selectedInactiveTime = 2;
        AppUtils::setLockingOptions(preferences, options);
        SessionManagerNotifier session(preferences, {});
        session.updateTimeoutDurations();
        options.lockWhenInactive = false;
        AppUtils::setLockingOptions(preferences, options);
        session.updateTimeoutDurations();
        QCOMPARE(session.durationMs(), qint64(120000));
    }

    // A time-out runs the lock check once and starts a fresh session; mouse movement stops the
    // session until a second after the last movement; the on-screen keyboard holds it.
    void timeoutMouseAndKeyboard()
    {
        QTemporaryDir dir;
        PreferenceService preferences(dir.path());
        FakeClock time;
        int checks = 0;
        SessionManagerNotifier session(preferences, [&] { ++checks; }, time.clock());
        session.updateTimeoutDurations();
        QVERIFY(session.watcher().isListening());
        time.ms += 30000;
        session.watcher().poll();
        QCOMPARE(checks, 1);
        QVERIFY(session.watcher().isListening()); // the next session started

        session.handleMouseMovement();
        QVERIFY(!session.watcher().isListening());
        time.ms += 100000;
        session.watcher().poll();
        QCOMPARE(checks, 1);
        QTRY_VERIFY(session.watcher().isListening()); // a second after the last movement

        session.setOnScreenKeyboardVisible(true);
        time.ms += 100000;
        session.watcher().poll();
        QCOMPARE(checks, 1);
        session.setOnScreenKeyboardVisible(false);
        time.ms += 30000;
        session.watcher().poll();
        QCOMPARE(checks, 2);
    }

    // The lock timer keeps the time left while paused (a busy indicator) and goes on after.
    void pausableLockTimer()
    {
        FakeClock time;
        int expired = 0;
        PausableTimer timer(30000, [&] { ++expired; }, time.clock());
        timer.start();
        time.ms += 10000;
        timer.pause();
        QVERIFY(timer.isPaused());
        QCOMPARE(timer.remainingMs(), qint64(20000));
        time.ms += 600000; // paused: no time passes for it
        QCOMPARE(timer.remainingMs(), qint64(20000));
        timer.resume();
        QCOMPARE(timer.remainingMs(), qint64(20000));
        QCOMPARE(expired, 0);
        timer.cancel();
        QVERIFY(!timer.isActive());
    }

    // Starting the tick twice keeps one timer and the count.
    void globalTimer()
    {
        GlobalTimerHelper timer;
        QSignalSpy ticks(&timer, &GlobalTimerHelper::ticked);
        timer.startGlobalTimer();
        QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 1, 3000);
        const int count = timer.tick();
        timer.startGlobalTimer();
        QVERIFY(timer.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(timer.tick() > count, 3000);
        QCOMPARE(ticks.last().at(0).toInt(), timer.tick());
    }

    // Navigation states: order, duplicates, empty ids, and setters without a current space.
    void applicationNotifierStates()
    {
        ApplicationNotifier notifier;
        std::optional<QString> current;
        notifier.setCurrentSpaceIdSource([&] { return current; });
        notifier.addAppState({QStringLiteral("b1"), QStringLiteral("shared"), QString()}, {QStringLiteral("p1"), QStringLiteral("shared")},
                             {QStringLiteral("o1")});
        QCOMPARE(notifier.spaceIds(), (QStringList{QStringLiteral("p1"), QStringLiteral("shared"), QStringLiteral("b1"), QStringLiteral("o1")}));
        QCOMPARE(notifier.getAppStateBySpaceId(QStringLiteral("b1"))->menuIndex, MenuIndex::empty);

        notifier.setCurrentAppStateMenuIndex(MenuIndex::vaults); // no current space: nothing
        QVERIFY(!notifier.getCurrentAppState());
        current = QStringLiteral("b1");
        notifier.setCurrentAppStateMenuIndex(MenuIndex::vaults);
        QCOMPARE(notifier.getCurrentAppState()->menuIndex, MenuIndex::vaults);
        // A later reload keeps the state of a known space.
        notifier.addAppState({QStringLiteral("b1")}, {}, {});
        QCOMPARE(notifier.getAppStateBySpaceId(QStringLiteral("b1"))->menuIndex, MenuIndex::vaults);
        current = QStringLiteral("unknown");
        QVERIFY(!notifier.getCurrentAppState());
    }

    void readySignal()
    {
        ApplicationNotifier notifier;
        QSignalSpy changed(&notifier, &ApplicationNotifier::changed);
        notifier.setWindowMaximized(true);
        QCOMPARE(changed.count(), 1);
        int ran = 0;
        notifier.resetCompleter(); // pending stays pending
        notifier.whenCompleted(this, [&] { ++ran; });
        QCOMPARE(ran, 0);
        notifier.complete();
        notifier.complete();
        QCOMPARE(ran, 1);
        QVERIFY(notifier.isCompleted());
        notifier.whenCompleted(this, [&] { ++ran; });
        QCOMPARE(ran, 2);
        notifier.resetCompleter();
        QVERIFY(!notifier.isCompleted());
    }

    // The stored option records: defaults when absent or unreadable; a setter keeps what it
    // does not change.
    void optionAccessors()
    {
        QTemporaryDir dir;
        PreferenceService preferences(dir.path());
        QCOMPARE(AppUtils::getLockingOptions(preferences), LockingOptions{});
        LockingOptions options;
        options.usePIN = true;
        options.selectedPauseTime = 3;
        AppUtils::setLockingOptions(preferences, options);
        QVERIFY(AppUtils::setSkipLocked(preferences, true));
        options.skipLocked = true;
        QCOMPARE(AppUtils::getLockingOptions(preferences), options);
        preferences.setPlainValue(QStringLiteral("lockingOptions"), QStringLiteral("{not json"));
        QCOMPARE(AppUtils::getLockingOptions(preferences), LockingOptions{});

        const records::AutofillOptions none = AppUtils::getAutofillOptions(preferences);
        QVERIFY(none.vaultSyncing && none.vaultSyncing->isEmpty());
        preferences.setPlainValue(QStringLiteral("autofillOptions"),
                                  QStringLiteral(R"({"autofillEnabled":{"s1":true},"autofillSyncing":{},"disabledVaultsId":[]})"));
        const records::AutofillOptions stored = AppUtils::getAutofillOptions(preferences);
        QVERIFY(stored.vaultSyncing && stored.vaultSyncing->isEmpty());
        QVERIFY(stored.autofillEnabled && stored.autofillEnabled->find(QStringLiteral("s1")) && *stored.autofillEnabled->find(QStringLiteral("s1")));

        QVERIFY(!AppUtils::getPelmSearchOptions(preferences).includePam);
        records::PelmSearchOptions search;
        search.includePam = true;
        QVERIFY(AppUtils::setPelmSearchOptions(preferences, search));
        QVERIFY(AppUtils::getPelmSearchOptions(preferences).includePam);
        QVERIFY(!AppUtils::getOfflineOptions(preferences).forceOffline);
    }

    void platformChecks()
    {
        QTemporaryDir dir;
        PreferenceService preferences(dir.path());
        QVERIFY(!AppUtils::isDesktopLocalAuthEnabled());
        QVERIFY(!AppUtils::validateBiometricLock(true));
        QCOMPARE(AppUtils::getDesktopPreferredLanguage(), QStringLiteral("en_US"));
        QVERIFY(AppUtils::isDevelopmentComputer(preferences, QStringLiteral("build-VarnHolt-07")));
        QVERIFY(!AppUtils::isDevelopmentComputer(preferences, QStringLiteral("laptop")));
        preferences.setPlainValue(QStringLiteral("useDev"), true);
        QVERIFY(AppUtils::isDevelopmentComputer(preferences, QStringLiteral("laptop")));
    }

    // Only http and https links open; anything else fails with the link named.
    void openUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://example.org/product/korvane") << true;
        QTest::newRow("http") << QStringLiteral("http://example.org/") << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void openUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        QList<QUrl> opened;
        AppUtils::setUrlOpenerForTesting([&](const QUrl& u) {
            opened.append(u);
            return true;
        });
        const auto result = AppUtils::openUrl(url);
        QCOMPARE(result.ok(), opens);
        QCOMPARE(opened.size(), opens ? 1 : 0);
        if (!opens)
            QCOMPARE(result.error().message, QStringLiteral("Could not launch ") + url);
    }
};

KORVANE_TEST_MAIN(TestSession)
#include "tst_session.moc"
