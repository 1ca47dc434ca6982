#include "core/AppPaths.h"
#include "platform/AtomicFile.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/LogHelper.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <qcoro/qcorotimer.h>
#include <sys/stat.h>

using namespace korvane;

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList setAsideFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("secure_storage.dat.corrupt-*")}, QDir::Files);
}

int modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 0777);
}

int countInLog(const QString& text) { return int(LogHelper::getContentOfLogFile().value_or(QString()).count(text)); }

// A keyring in place of the desktop's: answers on a later turn of the loop, as a real one does.
struct FakeKeyring {
    bool available = true;
    Keyring::Status status = Keyring::Status::NotFound;
    QByteArray stored;
    bool keeps = true;
    int writes = 0;
};

QCoro::Task<Keyring::ReadResult> fakeRead(std::shared_ptr<FakeKeyring> keyring)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    co_return Keyring::ReadResult{keyring->status, keyring->stored, QStringLiteral("fake keyring")};
}

QCoro::Task<Result<void>> fakeWrite(std::shared_ptr<FakeKeyring> keyring, QByteArray key)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    ++keyring->writes;
    if (!keyring->keeps)
        co_return Error{QStringLiteral("the fake keyring is locked")};
    keyring->status = Keyring::Status::Ok;
    keyring->stored = key;
    co_return Result<void>::success();
}

KorvaneSecureStorage::KeyringAccess access(const std::shared_ptr<FakeKeyring>& keyring)
{
    return {[keyring] { return keyring->available; }, [keyring] { return fakeRead(keyring); },
            [keyring](QByteArray key) { return fakeWrite(keyring, std::move(key)); }};
}

Result<void> loadKey(const QString& folder, const std::shared_ptr<FakeKeyring>& keyring)
{
    auto loading = KorvaneSecureStorage::loadKey(folder, access(keyring));
    return korvane::test::waitFor(std::move(loading));
}

const QString kKeyFileLine = QStringLiteral("No keyring holds the secure storage key");
} // namespace

class TestSecureStorage : public QObject {
    Q_OBJECT
    std::unique_ptr<test::IsolatedHome> m_home;

private Q_SLOTS:
    void init()
    {
        KorvaneSecureStorage::forgetKeys();
        m_home = std::make_unique<test::IsolatedHome>();
    }
    void cleanup() { m_home.reset(); }

    void emptyStoreAnswersWithoutCreatingAFile()
    {
        const KorvaneSecureStorage store;
        QCOMPARE(store.read(QStringLiteral("a"))->has_value(), false);
        QCOMPARE(*store.containsKey(QStringLiteral("a")), false);
        QCOMPARE(*store.remove(QStringLiteral("a")), true);
        QVERIFY(store.write(QStringLiteral("a"), std::nullopt).ok());
        QVERIFY(!QFile::exists(store.filePath()));
    }

    void roundTripIsEncryptedAndPrivate()
    {
        const KorvaneSecureStorage store;
        const QString secret = QStringLiteral("tök-en-€-🔑");
        QVERIFY(store.write(QStringLiteral("accessToken"), secret).ok());
        QVERIFY(store.write(QStringLiteral("other"), QStringLiteral("x")).ok());
        QCOMPARE(**store.read(QStringLiteral("accessToken")), secret);
        // A second instance sees the value at once: nothing is cached.
        QCOMPARE(**KorvaneSecureStorage().read(QStringLiteral("accessToken")), secret);

        const QByteArray onDisk = fileBytes(store.filePath());
        QVERIFY(!onDisk.contains(secret.toUtf8()));
        QVERIFY(!onDisk.contains("accessToken"));
        QCOMPARE(modeOf(store.filePath()), 0600);
        QCOMPARE(modeOf(store.keyFilePath()), 0600);

        // A null write keeps the old value.
        QVERIFY(store.write(QStringLiteral("accessToken"), std::nullopt).ok());
        QCOMPARE(**store.read(QStringLiteral("accessToken")), secret);
        QVERIFY(*store.remove(QStringLiteral("accessToken")));
        QVERIFY(!store.read(QStringLiteral("accessToken"))->has_value());
        QCOMPARE(**store.read(QStringLiteral("other")), QStringLiteral("x"));
    }

    void removingAnAbsentKeyDoesNotRewrite()
    {
        const KorvaneSecureStorage store;
        QVERIFY(store.write(QStringLiteral("a"), QStringLiteral("1")).ok());
        const QByteArray before = fileBytes(store.filePath()); // a rewrite would draw a fresh nonce
        QVERIFY(*store.remove(QStringLiteral("missing")));
        QCOMPARE(fileBytes(store.filePath()), before);
    }

    void nonTextMembersAreInvisibleAndDropped()
    {
        const KorvaneSecureStorage store;
        QVERIFY(store.write(QStringLiteral("seed"), QStringLiteral("s")).ok());
        const auto blob = store.file().codec().encode(R"({"n": 5, "t": "text"})");
        QVERIFY(AtomicFile::write(store.filePath(), *blob).ok());
        QVERIFY(!store.read(QStringLiteral("n"))->has_value());
        QCOMPARE(*store.containsKey(QStringLiteral("n")), false);
        QVERIFY(store.write(QStringLiteral("u"), QStringLiteral("v")).ok());
        QCOMPARE(*store.keys(), (QStringList{"t", "u"}));
        QVERIFY(!QString::fromUtf8(*store.file().codec().decode(fileBytes(store.filePath()))).contains(QLatin1String("\"n\"")));
    }

    void unreadableFileIsSetAsideNotDeleted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("tampered byte") << "tampered";
        QTest::newRow("foreign key") << "foreign";
        QTest::newRow("json array") << "array";
        QTest::newRow("invalid json") << "invalid";
        QTest::newRow("not utf-8") << "latin1";
    }
    void unreadableFileIsSetAsideNotDeleted()
    {
        QFETCH(QString, kind);
        const KorvaneSecureStorage store;
        QVERIFY(store.write(QStringLiteral("seed"), QStringLiteral("s")).ok());
        const auto encrypt = [&](const QByteArray& plain) { return *store.file().codec().encode(plain); };

        QByteArray bad;
        if (kind == QLatin1String("garbage"))
            bad = "definitely not a store";
        else if (kind == QLatin1String("truncated"))
            bad = fileBytes(store.filePath()).left(20);
        else if (kind == QLatin1String("tampered")) {
            bad = fileBytes(store.filePath());
            bad[bad.size() - 3] = char(bad[bad.size() - 3] ^ 0x01);
        } else if (kind == QLatin1String("foreign")) {
            QTemporaryDir other;
            const KorvaneSecureStorage foreign(KorvaneSecureStorage::defaultFileName(), other.path());
            QVERIFY(foreign.write(QStringLiteral("x"), QStringLiteral("y")).ok());
            bad = fileBytes(foreign.filePath());
        } else if (kind == QLatin1String("array"))
            bad = encrypt("[1, 2]");
        else if (kind == QLatin1String("invalid"))
            bad = encrypt("{\"a\": ");
        else
            bad = encrypt("{\"a\": \"caf\xe9\"}");
        QVERIFY(AtomicFile::write(store.filePath(), bad).ok());

        const auto failed = store.read(QStringLiteral("seed"));
        QVERIFY(!failed.ok());
        if (kind == QLatin1String("array"))
            QCOMPARE(failed.error().message, QStringLiteral("JSON is not an object."));

        const QString folder = QFileInfo(store.filePath()).absolutePath();
        const QStringList aside = setAsideFiles(folder);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(fileBytes(folder + QLatin1Char('/') + aside.first()), bad);
        QVERIFY(LogHelper::getContentOfLogFile()->contains(QLatin1String("moved aside to")));

        // The next operation starts from an empty store and works.
        QVERIFY(!store.read(QStringLiteral("seed"))->has_value());
        QVERIFY(store.write(QStringLiteral("fresh"), QStringLiteral("1")).ok());
        QCOMPARE(**store.read(QStringLiteral("fresh")), QStringLiteral("1"));
    }

    void damagedKeyFileIsReplaced()
    {
        const KorvaneSecureStorage store(KorvaneSecureStorage::defaultFileName(), m_home->path() + QStringLiteral("/k"));
        QVERIFY(AtomicFile::write(store.keyFilePath(), "short").ok());
        QVERIFY(store.write(QStringLiteral("a"), QStringLiteral("b")).ok());
        QCOMPARE(fileBytes(store.keyFilePath()).size(), 32);
        QCOMPARE(**store.read(QStringLiteral("a")), QStringLiteral("b"));
    }

    // Without a keyring the key sits in a key file beside the store, and the log says so once
    // in a run, however many stores and calls use it.
    void keyFileIsReportedOncePerRun()
    {
        const KorvaneSecureStorage store;
        QVERIFY(store.write(QStringLiteral("a"), QStringLiteral("1")).ok());
        QCOMPARE(**KorvaneSecureStorage().read(QStringLiteral("a")), QStringLiteral("1"));
        QVERIFY(korvane::test::waitFor(KorvaneSecureStorage::loadKey()).ok());
        const KorvaneSecureStorage elsewhere(KorvaneSecureStorage::defaultFileName(), m_home->path() + QStringLiteral("/other"));
        QVERIFY(elsewhere.write(QStringLiteral("b"), QStringLiteral("2")).ok());
        QCOMPARE(modeOf(store.keyFilePath()), 0600);
        QCOMPARE(countInLog(kKeyFileLine), 1);

        // The tray window's process of the same run leaves the note to the main window's.
        KorvaneSecureStorage::forgetKeys();
        QVERIFY(korvane::test::waitFor(KorvaneSecureStorage::loadKey({}, KorvaneSecureStorage::KeyringAccess::system(), false)).ok());
        QCOMPARE(**store.read(QStringLiteral("a")), QStringLiteral("1"));
        QCOMPARE(countInLog(kKeyFileLine), 1);
    }

    // A new key goes to the keyring, not to a file; the next run finds it there, awaited before
    // the store is used, and the store's calls stay synchronous.
    void keyringKeepsTheKeyAcrossRuns()
    {
        const QString folder = m_home->path() + QStringLiteral("/data");
        auto keyring = std::make_shared<FakeKeyring>();
        QVERIFY(loadKey(folder, keyring).ok());
        QCOMPARE(keyring->writes, 1);
        QCOMPARE(keyring->stored.size(), 32);
        const KorvaneSecureStorage store(KorvaneSecureStorage::defaultFileName(), folder);
        QVERIFY(store.write(QStringLiteral("token"), QStringLiteral("t")).ok());

        KorvaneSecureStorage::forgetKeys(); // the next run
        auto loading = KorvaneSecureStorage::loadKey(folder, access(keyring));
        QVERIFY(!loading.isReady()); // the keyring is awaited on the loop, not waited for in place
        QVERIFY(korvane::test::waitFor(std::move(loading)).ok());
        QCOMPARE(**store.read(QStringLiteral("token")), QStringLiteral("t"));
        QCOMPARE(keyring->writes, 1);
        QVERIFY(!QFile::exists(store.keyFilePath()));
        QCOMPARE(countInLog(kKeyFileLine), 0);
    }

    // A store whose key the keyring does not give now is never re-keyed nor moved aside: the
    // calls fail (once in the log) and the file stays as it was for the day the key is back.
    void storeWithoutItsKeyIsLeftAlone_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("not found") << true << int(Keyring::Status::NotFound) << QByteArray();
        QTest::newRow("no answer") << true << int(Keyring::Status::Unavailable) << QByteArray();
        QTest::newRow("key of the wrong size") << true << int(Keyring::Status::Ok) << QByteArray("short");
        QTest::newRow("no keyring in the session") << false << int(Keyring::Status::Unavailable) << QByteArray();
    }
    void storeWithoutItsKeyIsLeftAlone()
    {
        QFETCH(bool, available);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        const QString folder = m_home->path() + QStringLiteral("/data");
        auto keyring = std::make_shared<FakeKeyring>();
        QVERIFY(loadKey(folder, keyring).ok());
        const KorvaneSecureStorage store(KorvaneSecureStorage::defaultFileName(), folder);
        QVERIFY(store.write(QStringLiteral("token"), QStringLiteral("t")).ok());
        const QByteArray before = fileBytes(store.filePath());

        KorvaneSecureStorage::forgetKeys();
        keyring->available = available;
        keyring->status = Keyring::Status(status);
        keyring->stored = answer;
        const Result<void> loaded = loadKey(folder, keyring);
        QVERIFY(!loaded.ok());
        QCOMPARE(loaded.error().code, int(JsonMapFile::Unavailable));
        QVERIFY(!store.read(QStringLiteral("token")).ok());
        QVERIFY(!store.write(QStringLiteral("other"), QStringLiteral("o")).ok());
        QVERIFY(!store.keys().ok());

        QCOMPARE(fileBytes(store.filePath()), before);
        QVERIFY(setAsideFiles(folder).isEmpty());
        QVERIFY(!QFile::exists(store.keyFilePath()));
        QCOMPARE(keyring->writes, 1);
        QCOMPARE(countInLog(QStringLiteral("is left as it is")), 1);
    }

    // A keyring that will not keep a new key leaves it to a key file; that is logged.
    void keyringRefusingANewKeyFallsBackToAKeyFile()
    {
        const QString folder = m_home->path() + QStringLiteral("/data");
        auto keyring = std::make_shared<FakeKeyring>();
        keyring->keeps = false;
        QVERIFY(loadKey(folder, keyring).ok());
        const KorvaneSecureStorage store(KorvaneSecureStorage::defaultFileName(), folder);
        QVERIFY(store.write(QStringLiteral("token"), QStringLiteral("t")).ok());
        QCOMPARE(fileBytes(store.keyFilePath()).size(), 32);
        QCOMPARE(modeOf(store.keyFilePath()), 0600);
        QCOMPARE(countInLog(QStringLiteral("The keyring did not keep the secure storage key: the fake keyring is locked")), 1);
        QCOMPARE(countInLog(kKeyFileLine), 1);

        // The key file wins over the keyring in the next run.
        KorvaneSecureStorage::forgetKeys();
        keyring->keeps = true;
        QVERIFY(loadKey(folder, keyring).ok());
        QCOMPARE(**store.read(QStringLiteral("token")), QStringLiteral("t"));
        QCOMPARE(keyring->writes, 1);
    }

    void twoProcessesWritingLoseNothing()
    {
        const QString folder = AppPaths::applicationSupport();
        const KorvaneSecureStorage store;
        QVERIFY(store.write(QStringLiteral("start"), QStringLiteral("1")).ok()); // key exists before the race
        const QString tool = QStringLiteral(KORVANE_TEST_HELPERS_DIR "/korvane-test-store_writer");
        QProcess a, b;
        a.start(tool, {QStringLiteral("secure"), folder, QStringLiteral("a"), QStringLiteral("40")});
        b.start(tool, {QStringLiteral("secure"), folder, QStringLiteral("b"), QStringLiteral("40")});
        for (int i = 0; i < 40; ++i)
            QVERIFY(store.write(QStringLiteral("c") + QString::number(i), QString(QStringLiteral("value-c") + QString::number(i))).ok());
        QVERIFY(a.waitForFinished(60000));
        QVERIFY(b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const QStringList keys = *store.keys();
        QCOMPARE(keys.size(), 121);
        for (const char* prefix : {"a", "b", "c"})
            for (int i = 0; i < 40; ++i) {
                const QString key = QLatin1String(prefix) + QString::number(i);
                QCOMPARE(**store.read(key), QStringLiteral("value-") + key);
            }
    }
};

KORVANE_TEST_MAIN(TestSecureStorage)
#include "tst_securestorage.moc"
