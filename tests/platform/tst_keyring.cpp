// The keyring's calls are awaited on the program's loop: each hands back at once and answers
// later, and a keyring that cannot be reached is an answer too ("unavailable"), never a hang.
// The session bus here is one that does not exist, so no real keyring is touched.
#include "platform/Keyring.h"
#include "support/TestMain.h"
#include "support/Wait.h"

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
};

KORVANE_TEST_MAIN(TestKeyring)
#include "tst_keyring.moc"
