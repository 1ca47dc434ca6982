// The sweep of the runtime folder at start: files of runs that ended are removed, a live
// instance's files and files the program does not name are never touched.
#include "platform/RuntimeFolder.h"
#include "support/TestMain.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace korvane;

namespace {
enum class Kind {
    StaleSocket,  // bound, then closed without removing the file: its process is gone
    LiveSocket,   // a listener that answers
    FrozenSocket, // a listener that never accepts (a stopped process)
    PlainFile,    // a regular file under a socket's name
    Lock,         // a lock file with the given content
    HeldLock,     // the same, while a process holds its lock
};

// A raw listening socket at `path`; closed at once for a stale one.
int bindSocket(const QString& path, bool keepListening)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0)
        return -1;
    if (keepListening)
        return fd;
    ::close(fd);
    return 0;
}

QByteArray lockNaming(qint64 pid, const QByteArray& host) { return QByteArray::number(pid) + "\nKorvane\n" + host + "\n"; }
QByteArray thisHost() { return QSysInfo::machineHostName().toUtf8(); }
constexpr qint64 kGonePid = 999999999; // above any pid_max
} // namespace

Q_DECLARE_METATYPE(Kind)

class TestRuntimeFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void removesOnlyFilesOfRunsThatEnded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("lockContent");
        QTest::addColumn<bool>("removed");
        QTest::newRow("stale window socket") << "window-4242.sock" << Kind::StaleSocket << QByteArray() << true;
        QTest::newRow("stale instance socket") << "instance.sock" << Kind::StaleSocket << QByteArray() << true;
        QTest::newRow("live window socket") << "window-4242.sock" << Kind::LiveSocket << QByteArray() << false;
        QTest::newRow("live instance socket") << "instance.sock" << Kind::LiveSocket << QByteArray() << false;
        QTest::newRow("frozen instance socket") << "instance.sock" << Kind::FrozenSocket << QByteArray() << false;
        QTest::newRow("another program's stale socket") << "other.sock" << Kind::StaleSocket << QByteArray() << false;
        QTest::newRow("a name like ours") << "window-42.sock.old" << Kind::StaleSocket << QByteArray() << false;
        QTest::newRow("no pid in the name") << "window-x.sock" << Kind::StaleSocket << QByteArray() << false;
        QTest::newRow("a plain file under our name") << "window-4242.sock" << Kind::PlainFile << QByteArray() << false;
        QTest::newRow("lock of a gone process") << "instance.lock" << Kind::Lock << lockNaming(kGonePid, thisHost()) << true;
        QTest::newRow("lock of a live process") << "instance.lock" << Kind::Lock << lockNaming(::getppid(), thisHost()) << false;
        QTest::newRow("lock of this process") << "instance.lock" << Kind::Lock << lockNaming(::getpid(), thisHost()) << false;
        QTest::newRow("lock still held") << "instance.lock" << Kind::HeldLock << lockNaming(kGonePid, thisHost()) << false;
        QTest::newRow("lock of another host") << "instance.lock" << Kind::Lock << lockNaming(kGonePid, "elsewhere") << false;
        QTest::newRow("lock without a pid") << "instance.lock" << Kind::Lock << QByteArray("garbage\n") << false;
        QTest::newRow("another program's lock") << "other.lock" << Kind::Lock << lockNaming(kGonePid, thisHost()) << false;
    }
    void removesOnlyFilesOfRunsThatEnded()
    {
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        QFETCH(QByteArray, lockContent);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/run");
        QVERIFY(RuntimeFolder::ensurePrivate(folder));
        const QString path = folder + QLatin1Char('/') + name;

        QLocalServer live;
        int frozen = -1;
        int holder = -1;
        switch (kind) {
        case Kind::StaleSocket:
            QCOMPARE(bindSocket(path, false), 0);
            break;
        case Kind::LiveSocket:
            QVERIFY(live.listen(path));
            break;
        case Kind::FrozenSocket:
            frozen = bindSocket(path, true);
            QVERIFY(frozen > 0);
            break;
        case Kind::PlainFile:
        case Kind::Lock:
        case Kind::HeldLock: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(lockContent);
            file.close();
            if (kind == Kind::HeldLock) {
                holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
                QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0);
            }
            break;
        }
        }
        // A stale file of ours beside it is removed in the same sweep.
        QCOMPARE(bindSocket(folder + QStringLiteral("/window-7.sock"), false), 0);

        const QStringList gone = RuntimeFolder::removeStale(folder);
        QStringList expected{QStringLiteral("window-7.sock")};
        if (removed)
            expected.append(name);
        expected.sort();
        QStringList sortedGone = gone;
        sortedGone.sort();
        QCOMPARE(sortedGone, expected);
        QCOMPARE(QFileInfo::exists(path), !removed);
        // A live listener still answers after the sweep.
        if (kind == Kind::LiveSocket) {
            QLocalSocket client;
            client.connectToServer(path);
            QVERIFY(client.waitForConnected(5000));
        }
        if (frozen > 0)
            ::close(frozen);
        if (holder >= 0)
            ::close(holder);
    }
};

KORVANE_TEST_MAIN(TestRuntimeFolder)
#include "tst_runtimefolder.moc"
