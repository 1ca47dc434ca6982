// The keyring's calls are awaited on the program's loop: each hands back at once and answers
// later, and a keyring that cannot be reached is an answer too ("unavailable"), never a hang.
// The session bus here is one that does not exist, so no real keyring is touched.
#include "platform/Keyring.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QDir>
#include <QLocalServer>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

using namespace korvane;

namespace {
const QString kService = QStringLiteral("Korvane test");
const QString kEntry = QStringLiteral("entry");
constexpr std::chrono::milliseconds kTimeout{3000};

// Ok (true) or the error text, from any of the three calls.
using Call = std::function<QCoro::Task<Result<void>>()>;

QCoro::Task<Result<void>> readAsResult(QString service, QString key)
{
    const Keyring::ReadResult read = co_await Keyring::read(service, key, kTimeout);
    if (read.status == Keyring::Status::Ok)
        co_return Result<void>::success();
    if (!read.data.isEmpty())
        co_return Error{QStringLiteral("a failed read carried data")};
    co_return Error{read.error, int(read.status)};
}
} // namespace

Q_DECLARE_METATYPE(Call)

class TestKeyring : public QObject {
    Q_OBJECT
    QByteArray m_bus;

private Q_SLOTS:
    void initTestCase()
    {
        m_bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("KORVANE_NO_KEYRING");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvane-test-bus");
        QVERIFY(Keyring::available());
    }
    void cleanupTestCase()
    {
        qputenv("KORVANE_NO_KEYRING", "1");
        if (m_bus.isEmpty())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus);
    }

    void callsAnswerOnTheLoop_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("readStatus");
        QTest::newRow("read") << Call([] { return readAsResult(kService, kEntry); }) << int(Keyring::Status::Unavailable);
        QTest::newRow("write") << Call([] { return Keyring::write(kService, kEntry, QByteArrayLiteral("secret"), kTimeout); }) << -1;
        QTest::newRow("remove") << Call([] { return Keyring::remove(kService, kEntry, kTimeout); }) << -1;
    }
    void callsAnswerOnTheLoop()
    {
        QFETCH(Call, call);
        QFETCH(int, readStatus);
        auto pending = call();
        QVERIFY(!pending.isReady()); // nothing waits for the keyring in place
        const Result<void> answer = korvane::test::waitFor(std::move(pending));
        QVERIFY(!answer.ok());
        QVERIFY(!answer.error().message.isEmpty());
        if (readStatus >= 0)
            QCOMPARE(answer.error().code, readStatus);
    }

    // Without DBUS_SESSION_BUS_ADDRESS, the socket "bus" in the runtime folder is the session
    // bus: the variable comes to name it (its path escaped as D-Bus addresses want), so the
    // keyring library finds it too. Anything else there is no bus.
    void runtimeFolderBusSocketIsTheSessionBus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("available");
        QTest::newRow("listening socket") << "socket" << true;
        QTest::newRow("plain file") << "file" << false;
        QTest::newRow("nothing") << "none" << false;
    }
    void runtimeFolderBusSocketIsTheSessionBus()
    {
        QFETCH(QString, kind);
        QFETCH(bool, available);
        QTemporaryDir dir;
        const QString runtime = dir.path() + QStringLiteral("/run time");
        QVERIFY(QDir().mkpath(runtime));
        const QString bus = runtime + QStringLiteral("/bus");
        QLocalServer server;
        if (kind == QLatin1String("socket")) {
            server.setSocketOptions(QLocalServer::UserAccessOption);
            QVERIFY(server.listen(bus));
        } else if (kind == QLatin1String("file")) {
            QFile file(bus);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());

        const bool answer = Keyring::available();
        const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvane-test-bus");

        QCOMPARE(answer, available);
        if (available)
            QCOMPARE(address, QByteArray("unix:path=") + QFile::encodeName(dir.path()) + "/run%20time/bus");
        else
            QVERIFY(address.isEmpty());
    }
};

KORVANE_TEST_MAIN(TestKeyring)
#include "tst_keyring.moc"
