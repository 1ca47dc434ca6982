// The main window's side of the tray window's process: started on the loop without waiting in
// place, handed the run's secret once it runs, and let go without waiting when it closes.
#include "app/TrayRun.h"
#include "app/TrayWindowProcess.h"
#include "storage/StorageTestUtil.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>

using namespace korvane;
using namespace korvane::test;

namespace {
QString child() { return QStringLiteral(KORVANE_TEST_HELPERS_DIR "/korvane-test-tray_child"); }

bool processExists(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH); }
} // namespace

class TestTrayProcess : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;
    QString m_pidFile;

    qint64 childPid() const
    {
        QFile file(m_pidFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toLongLong() : 0;
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<IsolatedHome>();
        m_pidFile = m_home->path() + QStringLiteral("/child.pid");
        qputenv("KORVANE_TEST_PID_FILE", QFile::encodeName(m_pidFile));
    }
    void cleanup()
    {
        qunsetenv("KORVANE_TEST_PID_FILE");
        m_home.reset();
    }

    // start() hands back before the child runs; the child then gets the secret and connects.
    // Closing lets the child go without waiting for it, and the child leaves.
    void startsOnTheLoopAndLetsGoOnClose()
    {
        auto tray = std::make_unique<TrayWindowProcess>(m_home->path() + QStringLiteral("/runtime"));
        QSignalSpy connected(tray.get(), &TrayWindowProcess::connected);
        auto started = tray->start(child());
        QVERIFY(!started.isReady());
        QTRY_VERIFY(started.isReady());
        const Result<void> result = korvane::test::waitFor(std::move(started));
        QVERIFY2(result.ok(), why(result).constData());
        QCOMPARE(tray->windowIds(), std::optional<QList<int>>(QList<int>{TrayWindowProcess::kWindowId}));
        QTRY_COMPARE(connected.count(), 1);
        QVERIFY(tray->isConnected());
        // A second start while the child runs does nothing.
        QVERIFY(korvane::test::waitFor(tray->start(child())).ok());
        QCOMPARE(connected.count(), 1);

        const qint64 pid = childPid();
        QVERIFY(processExists(pid));
        tray.reset();
        QTRY_VERIFY(!processExists(pid));
        QVERIFY(!countInLog(QStringLiteral("ended unexpectedly")));
    }

    // A program that cannot start fails the start with its reason, leaves nothing running and
    // lets a later start try again.
    void failedStartCanBeRetried()
    {
        TrayWindowProcess tray(m_home->path() + QStringLiteral("/runtime"));
        const Result<void> failed = korvane::test::waitFor(tray.start(m_home->path() + QStringLiteral("/no-such-program")));
        QVERIFY(!failed.ok());
        QVERIFY2(failed.error().message.startsWith(QLatin1String("The tray window could not start: ")),
                 qPrintable(failed.error().message));
        QCOMPARE(tray.windowIds(), std::optional<QList<int>>(QList<int>{}));

        QSignalSpy connected(&tray, &TrayWindowProcess::connected);
        QVERIFY(korvane::test::waitFor(tray.start(child())).ok());
        QTRY_COMPARE(connected.count(), 1);
        tray.closeAll();
    }

    // A theme chosen in the main window reaches the tray window, which applies its stored form;
    // before the tray window is connected nothing is sent.
    void themeModeReachesTheTrayWindow()
    {
        const QString callsFile = m_home->path() + QStringLiteral("/calls.txt");
        qputenv("KORVANE_TEST_CALLS_FILE", QFile::encodeName(callsFile));
        const auto unset = qScopeGuard([] { qunsetenv("KORVANE_TEST_CALLS_FILE"); });
        TrayWindowProcess tray(m_home->path() + QStringLiteral("/runtime"));
        tray.setThemeMode(ThemeMode::Light);
        QSignalSpy connected(&tray, &TrayWindowProcess::connected);
        QVERIFY(korvane::test::waitFor(tray.start(child())).ok());
        QTRY_COMPARE(connected.count(), 1);
        tray.setThemeMode(ThemeMode::Dark);
        const auto calls = [&callsFile] {
            QFile file(callsFile);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList{};
        };
        QTRY_COMPARE(calls(), QStringList{QStringLiteral("setThemeMode [1]")});

        Theme theme;
        QVERIFY(applyThemeMode(theme, QJsonValue(1)));
        QCOMPARE(theme.mode(), ThemeMode::Dark);
        QVERIFY(theme.isDark());
        for (const QJsonValue& refused : {QJsonValue(5), QJsonValue(-1), QJsonValue(1.5), QJsonValue(QStringLiteral("0")), QJsonValue()})
            QVERIFY(!applyThemeMode(theme, refused));
        QCOMPARE(theme.mode(), ThemeMode::Dark);
        QVERIFY(applyThemeMode(theme, QJsonValue(0)));
        QVERIFY(!theme.isDark());
        tray.closeAll();
    }
};

KORVANE_TEST_MAIN(TestTrayProcess)
#include "tst_trayprocess.moc"
