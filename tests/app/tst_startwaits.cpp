// Runs of the built program that wait on another process before their loop runs: a later start
// handing over to a frozen running instance, and the tray window's run waiting for its secret.
// Each wait is bounded, says why it gave up, and ends at once on SIGTERM or SIGINT.
#include "platform/RuntimeFolder.h"
#include "storage/StorageTestUtil.h"
#include "support/FrozenInstance.h"
#include "support/TestMain.h"

#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvane;
using namespace korvane::test;

namespace {
const QString kProgram = QStringLiteral("bin/korvane");
// Generous: the waits are bounded at a few seconds; the assertion is that the run ends and how.
constexpr int kFinishMs = 30000;

struct ProcessGuard {
    QProcess& process;
    ~ProcessGuard()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
};

// The tray run's standard input: a named pipe the test writes to, so it can see when the run
// has taken what was written (and so is inside its wait).
class InputPipe {
public:
    explicit InputPipe(const QString& path) : m_path(path)
    {
        // Opened for reading and writing, so neither this open nor the program's blocks.
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
            m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    }
    ~InputPipe() { close(); }
    bool ok() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    bool write(const QByteArray& bytes) const { return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size(); }
    int unread() const
    {
        int count = -1;
        return ::ioctl(m_fd, FIONREAD, &count) == 0 ? count : -1;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    QString m_path;
    int m_fd = -1;
};
} // namespace

class TestStartWaits : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;

private Q_SLOTS:
    void init() { m_home = std::make_unique<IsolatedHome>(); }
    void cleanup() { m_home.reset(); }

    // A later start against a running instance that never answers gives up after the bound with
    // "The running Korvane does not answer." and exit code 1; SIGTERM or SIGINT sent while it
    // waits ends it at once (128 + the signal).
    void laterStartLeavesAFrozenInstance_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("waits out the bound") << 0 << 1;
        QTest::newRow("SIGTERM") << SIGTERM << 128 + SIGTERM;
        QTest::newRow("SIGINT") << SIGINT << 128 + SIGINT;
    }
    void laterStartLeavesAFrozenInstance()
    {
        QFETCH(int, signal);
        QFETCH(int, exitCode);
        const auto folder = RuntimeFolder::path();
        QVERIFY(folder);
        const FrozenInstance frozen(folder.value());
        QVERIFY(frozen.ready());

        QProcess process;
        const ProcessGuard guard{process};
        process.start(kProgram, {QStringLiteral("korvane://open")});
        QVERIFY(process.waitForStarted());
        if (signal != 0) {
            // It has connected, so its handlers are in place and it is waiting for the answer.
            QTRY_VERIFY_WITH_TIMEOUT(frozen.hasCaller() || process.state() == QProcess::NotRunning, kFinishMs);
            QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
        }
        QVERIFY(process.waitForFinished(kFinishMs));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        const QString message = QStringLiteral("The running Korvane does not answer.");
        QCOMPARE(err.contains(message), signal == 0);
        QCOMPARE(countInLog(message), signal == 0 ? 1 : 0);
    }

    // The tray window's run waits a bounded time for its secret on standard input: a pipe that
    // stays silent or closes ends the run with exit code 1 and says why (never what was
    // written); SIGTERM while it waits ends it at once.
    void trayRunWaitsForItsSecretWithinABound_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("then"); // "", "close", "SIGTERM"
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::newRow("silent pipe") << QByteArray() << QString() << 1 << QStringLiteral("did not arrive");
        QTest::newRow("half a secret, then silence") << QByteArray("c2VjcmV0LXBh") << QString() << 1 << QStringLiteral("did not arrive");
        QTest::newRow("pipe closes") << QByteArray() << QStringLiteral("close") << 1 << QStringLiteral("ended before");
        QTest::newRow("SIGTERM while waiting") << QByteArray("c2VjcmV0LXBh") << QStringLiteral("SIGTERM") << 128 + SIGTERM << QString();
    }
    void trayRunWaitsForItsSecretWithinABound()
    {
        QFETCH(QByteArray, written);
        QFETCH(QString, then);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        InputPipe input(m_home->path() + QStringLiteral("/stdin"));
        QVERIFY(input.ok());

        QProcess process;
        const ProcessGuard guard{process};
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVANE_WINDOW_CHANNEL"), m_home->path() + QStringLiteral("/nobody.sock"));
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(input.path());
        process.start(kProgram, {QStringLiteral("multi_window"), QStringLiteral("1"), QStringLiteral(R"({"args1":"create_sub_window"})")});
        QVERIFY(process.waitForStarted());
        if (!written.isEmpty()) {
            QVERIFY(input.write(written));
            // Taken from the pipe: the run is inside its wait.
            QTRY_VERIFY_WITH_TIMEOUT(input.unread() == 0 || process.state() == QProcess::NotRunning, kFinishMs);
        }
        if (then == QStringLiteral("close"))
            input.close();
        else if (then == QStringLiteral("SIGTERM"))
            QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);

        QVERIFY(process.waitForFinished(kFinishMs));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), exitCode);
        if (!said.isEmpty())
            QVERIFY2(err.contains(said), qPrintable(err));
        if (!written.isEmpty())
            QVERIFY(!err.contains(QString::fromLatin1(written)));
    }
};

KORVANE_TEST_MAIN(TestStartWaits)
#include "tst_startwaits.moc"
