#include "platform/RuntimeFolder.h"
#include "platform/SingleInstance.h"
#include "support/FrozenInstance.h"
#include "support/TestMain.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvane;
using korvane::test::FrozenInstance;

namespace {
// What SIGTERM's handler does: one byte on a descriptor the claim watches.
class InterruptPipe {
public:
    InterruptPipe() { m_ok = ::pipe2(m_fds, O_CLOEXEC) == 0; }
    ~InterruptPipe()
    {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    bool ok() const { return m_ok; }
    int readEnd() const { return m_fds[0]; }
    void raise() const { [[maybe_unused]] const auto n = ::write(m_fds[1], "\x0f", 1); }

private:
    int m_fds[2] = {-1, -1};
    bool m_ok = false;
};
} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first claim holds the instance; a later one hands its arguments over and is told to
    // leave; the running one hears them.
    void secondClaimHandsOverToTheFirst()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/run");
        SingleInstance first(QStringLiteral("instance"), folder);
        QCOMPARE(first.claim({}), SingleInstance::Claim::Primary);
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        // The second claim blocks while it waits for the answer, so it runs off the loop.
        auto second = QtConcurrent::run([folder] {
            SingleInstance other(QStringLiteral("instance"), folder);
            return other.claim({QStringLiteral("korvane://open")});
        });
        QTRY_VERIFY_WITH_TIMEOUT(second.isFinished(), 10000);
        QCOMPARE(second.result(), SingleInstance::Claim::HandedOver);
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("korvane://open")});
    }

    // A running instance that never answers (stopped, or not reading its socket), or that holds
    // the lock without listening, costs a later start at most the hand-over's bound: the claim
    // comes back Unreachable with the message the program shows. A request to quit, before or
    // during the wait, ends the claim at once as Interrupted.
    void frozenInstanceBoundsTheHandOver_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("quit");
        QTest::addColumn<SingleInstance::Claim>("expected");
        QTest::newRow("never answers") << true << QString() << SingleInstance::Claim::Unreachable;
        QTest::newRow("does not listen") << false << QString() << SingleInstance::Claim::Unreachable;
        QTest::newRow("quit before") << true << QStringLiteral("before") << SingleInstance::Claim::Interrupted;
        QTest::newRow("quit while waiting") << true << QStringLiteral("waiting") << SingleInstance::Claim::Interrupted;
        QTest::newRow("quit while nobody listens") << false << QStringLiteral("waiting") << SingleInstance::Claim::Interrupted;
    }
    void frozenInstanceBoundsTheHandOver()
    {
        QFETCH(bool, listening);
        QFETCH(QString, quit);
        QFETCH(SingleInstance::Claim, expected);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/run");
        const FrozenInstance frozen(folder, listening);
        QVERIFY(frozen.ready());
        const InterruptPipe interrupt;
        QVERIFY(interrupt.ok());
        if (quit == QStringLiteral("before"))
            interrupt.raise();

        auto second = QtConcurrent::run([folder, fd = interrupt.readEnd()] {
            SingleInstance other(QStringLiteral("instance"), folder);
            const SingleInstance::Claim claim = other.claim({QStringLiteral("korvane://open")}, fd);
            return std::make_pair(claim, other.errorText());
        });
        if (quit == QStringLiteral("waiting")) {
            if (listening)
                QTRY_VERIFY(frozen.hasCaller() || second.isFinished());
            interrupt.raise();
        }
        // Generous: the bound itself is a few seconds; the old hand-over took well over a minute.
        QTRY_VERIFY_WITH_TIMEOUT(second.isFinished(), 30000);
        const auto [claim, why] = second.result();
        QCOMPARE(claim, expected);
        if (expected == SingleInstance::Claim::Unreachable)
            QCOMPARE(why, QStringLiteral("The running Korvane does not answer."));
    }

    // Only this user may reach the socket: the folder is 0700 and the socket 0600.
    void socketIsPrivate()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/run");
        SingleInstance instance(QStringLiteral("instance"), folder);
        QCOMPARE(instance.claim({}), SingleInstance::Claim::Primary);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        QCOMPARE(::stat(QFile::encodeName(instance.socketPath()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    // A lock and socket left by a run that died do not stop the next start.
    void staleLockIsTakenOver()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/run");
        QVERIFY(RuntimeFolder::ensurePrivate(folder));
        QFile lock(folder + QStringLiteral("/instance.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // A lock file naming a process id that does not exist.
        lock.write("999999999\nKorvane\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        QFile socket(folder + QStringLiteral("/instance.sock"));
        QVERIFY(socket.open(QIODevice::WriteOnly));
        socket.close();

        SingleInstance instance(QStringLiteral("instance"), folder);
        QCOMPARE(instance.claim({}), SingleInstance::Claim::Primary);
    }

    // A runtime folder that belongs to someone else, or is no folder, is refused.
    void foreignRuntimeFolderIsRefused()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + QStringLiteral("/notafolder");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(!RuntimeFolder::ensurePrivate(file));
        SingleInstance instance(QStringLiteral("instance"), file);
        QCOMPARE(instance.claim({}), SingleInstance::Claim::Failed);
        QVERIFY(!instance.errorText().isEmpty());
    }

    // A loose folder of ours is tightened.
    void looseFolderIsTightened()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/run");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
        QVERIFY(RuntimeFolder::ensurePrivate(folder));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
    }
};

KORVANE_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
