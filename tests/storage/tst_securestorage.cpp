#include "core/AppPaths.h"
#include "platform/AtomicFile.h"
#include "storage/AppDatabase.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/LogHelper.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <qcoro/qcorotimer.h>
#include <sodium.h>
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
    int reads = 0;
    int writes = 0;
};

QCoro::Task<Keyring::ReadResult> fakeRead(std::shared_ptr<FakeKeyring> keyring)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    ++keyring->reads;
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

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(size));
    return bytes;
}

// A store in `folder` written with `key` (through a keyring that gave it), then forgotten as at
// the end of a run.
void writeStoreWithKey(const QString& folder, const QByteArray& key)
{
    auto keyring = std::make_shared<FakeKeyring>();
    keyring->status = Keyring::Status::Ok;
    keyring->stored = key;
    QVERIFY(loadKey(folder, keyring).ok());
    QVERIFY(KorvaneSecureStorage(KorvaneSecureStorage::defaultFileName(), folder).write(QStringLiteral("token"), QStringLiteral("t")).ok());
    KorvaneSecureStorage::forgetKeys();
}

enum class Answer { Ok, NotFound, Unavailable, WrongSize, NoKeyring };
// Which key the stores use after start-up: the one they were written with, a new one, or none.
enum class KeyUsed { Old, New, None };
// What became of the key file (or the keyring's entry).
enum class Afterwards { Unchanged, Removed, OldKey, NewKey };
} // namespace

Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(KeyUsed)
Q_DECLARE_METATYPE(Afterwards)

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

    // Every answer of the keyring, with and without a store and an older key file: the keyring's
    // key wins; a key file is read only without a keyring (or moved into a keyring that holds no
    // key); a store whose key cannot be had is locked, never re-keyed, moved aside or rewritten.
    void keyringAnswers_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("store");
        QTest::addColumn<bool>("keyFile");
        QTest::addColumn<KeyUsed>("used");
        QTest::addColumn<Afterwards>("keyFileAfter");
        QTest::addColumn<Afterwards>("keyringAfter");
        using A = Answer;
        using K = KeyUsed;
        using F = Afterwards;
        const auto row = [](const char* name, A answer, bool store, bool keyFile, K used, F file, F keyring) {
            QTest::newRow(name) << answer << store << keyFile << used << file << keyring;
        };
        row("ok, store, key file", A::Ok, true, true, K::Old, F::Unchanged, F::Unchanged);
        row("ok, store", A::Ok, true, false, K::Old, F::Unchanged, F::Unchanged);
        row("ok, key file", A::Ok, false, true, K::Old, F::Unchanged, F::Unchanged);
        row("ok", A::Ok, false, false, K::Old, F::Unchanged, F::Unchanged);
        row("not found, store, key file", A::NotFound, true, true, K::Old, F::Removed, F::OldKey);
        row("not found, store", A::NotFound, true, false, K::None, F::Unchanged, F::Unchanged);
        row("not found, key file", A::NotFound, false, true, K::Old, F::Removed, F::OldKey);
        row("not found", A::NotFound, false, false, K::New, F::Unchanged, F::NewKey);
        row("unavailable, store, key file", A::Unavailable, true, true, K::None, F::Unchanged, F::Unchanged);
        row("unavailable, store", A::Unavailable, true, false, K::None, F::Unchanged, F::Unchanged);
        row("unavailable, key file", A::Unavailable, false, true, K::None, F::Unchanged, F::Unchanged);
        row("unavailable", A::Unavailable, false, false, K::None, F::Unchanged, F::Unchanged);
        row("wrong size, store", A::WrongSize, true, false, K::None, F::Unchanged, F::Unchanged);
        row("wrong size", A::WrongSize, false, false, K::New, F::Unchanged, F::NewKey);
        row("no keyring, store, key file", A::NoKeyring, true, true, K::Old, F::Unchanged, F::Unchanged);
        row("no keyring, store", A::NoKeyring, true, false, K::None, F::Unchanged, F::Unchanged);
        row("no keyring, key file", A::NoKeyring, false, true, K::Old, F::Unchanged, F::Unchanged);
        row("no keyring", A::NoKeyring, false, false, K::New, F::NewKey, F::Unchanged);
    }
    void keyringAnswers()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, store);
        QFETCH(bool, keyFile);
        QFETCH(KeyUsed, used);
        QFETCH(Afterwards, keyFileAfter);
        QFETCH(Afterwards, keyringAfter);

        const QString folder = m_home->path() + QStringLiteral("/data");
        const QByteArray oldKey = randomBytes(32);
        const KorvaneSecureStorage secure(KorvaneSecureStorage::defaultFileName(), folder);
        if (store)
            writeStoreWithKey(folder, oldKey);
        // Beside a keyring that gives a key (or may), the key file is a stale one: it must not be used.
        const QByteArray fileKey = answer == Answer::Ok || answer == Answer::Unavailable ? randomBytes(32) : oldKey;
        if (keyFile)
            QVERIFY(AtomicFile::write(secure.keyFilePath(), fileKey, AtomicFile::kPrivateMode).ok());
        const QByteArray storeBefore = fileBytes(secure.filePath());

        auto keyring = std::make_shared<FakeKeyring>();
        keyring->available = answer != Answer::NoKeyring;
        keyring->status = answer == Answer::Ok || answer == Answer::WrongSize ? Keyring::Status::Ok
            : answer == Answer::NotFound                                      ? Keyring::Status::NotFound
                                                                              : Keyring::Status::Unavailable;
        keyring->stored = answer == Answer::Ok ? oldKey : answer == Answer::WrongSize ? QByteArray("short") : QByteArray();
        keyring->keeps = answer != Answer::Unavailable;
        const QByteArray keyringBefore = keyring->stored;

        const Result<void> loaded = loadKey(folder, keyring);
        QCOMPARE(loaded.ok(), used != KeyUsed::None);
        QCOMPARE(KorvaneSecureStorage::isLocked(folder), used == KeyUsed::None);
        QCOMPARE(QFile::exists(secure.filePath()), store);
        QCOMPARE(fileBytes(secure.filePath()), storeBefore);

        // The store's calls, and the store file as they leave it.
        if (used == KeyUsed::None) {
            QCOMPARE(loaded.error().code, KorvaneSecureStorage::Locked);
            QVERIFY(loaded.error().message.startsWith(QLatin1String("The secure store is locked")));
            const auto written = secure.write(QStringLiteral("other"), QStringLiteral("o"));
            QVERIFY(!written.ok());
            QCOMPARE(written.error().code, KorvaneSecureStorage::Locked);
            if (store) {
                QCOMPARE(secure.read(QStringLiteral("token")).error().code, KorvaneSecureStorage::Locked);
                QCOMPARE(secure.keys().error().code, KorvaneSecureStorage::Locked);
                QCOMPARE(countInLog(QStringLiteral("is left as it is")), 1);
            }
        } else {
            if (store)
                QCOMPARE(**secure.read(QStringLiteral("token")), QStringLiteral("t"));
            QVERIFY(secure.write(QStringLiteral("other"), QStringLiteral("o")).ok());
            QCOMPARE(**secure.read(QStringLiteral("other")), QStringLiteral("o"));
        }
        if (used == KeyUsed::None)
            QCOMPARE(fileBytes(secure.filePath()), storeBefore);
        QVERIFY(setAsideFiles(folder).isEmpty());
        QVERIFY(!QFile::exists(secure.keyFilePath() + QStringLiteral(".corrupt")));

        // Where the key is now.
        const QByteArray keyFileNow = fileBytes(secure.keyFilePath());
        switch (keyFileAfter) {
        case Afterwards::Unchanged: QCOMPARE(keyFileNow, keyFile ? fileKey : QByteArray()); break;
        case Afterwards::Removed: QVERIFY(!QFile::exists(secure.keyFilePath())); break;
        case Afterwards::NewKey:
            QCOMPARE(keyFileNow.size(), 32);
            QVERIFY(keyFileNow != oldKey);
            QCOMPARE(modeOf(secure.keyFilePath()), 0600);
            break;
        case Afterwards::OldKey: QFAIL("not a key file outcome"); break;
        }
        switch (keyringAfter) {
        case Afterwards::Unchanged:
            QCOMPARE(keyring->stored, keyringBefore);
            QCOMPARE(keyring->writes, 0);
            break;
        case Afterwards::OldKey: QCOMPARE(keyring->stored, oldKey); break;
        case Afterwards::NewKey:
            QCOMPARE(keyring->stored.size(), 32);
            QVERIFY(keyring->stored != oldKey);
            break;
        case Afterwards::Removed: QFAIL("not a keyring outcome"); break;
        }

        // The key the store uses from now on opens it in the next run as well.
        if (used != KeyUsed::None) {
            KorvaneSecureStorage::forgetKeys();
            QVERIFY(loadKey(folder, keyring).ok());
            QCOMPARE(**secure.read(QStringLiteral("other")), QStringLiteral("o"));
        }
    }

    // A call that finds the store locked fails at once and has the keyring read again on the
    // loop, one read for any number of calls; once the keyring gives the key, the next call works.
    void lockedStoreOpensAtALaterCall()
    {
        const QString folder = m_home->path() + QStringLiteral("/data");
        const QByteArray key = randomBytes(32);
        writeStoreWithKey(folder, key);
        const KorvaneSecureStorage secure(KorvaneSecureStorage::defaultFileName(), folder);
        const QByteArray before = fileBytes(secure.filePath());

        auto keyring = std::make_shared<FakeKeyring>();
        QCOMPARE(loadKey(folder, keyring).error().code, KorvaneSecureStorage::Locked);
        QCOMPARE(keyring->reads, 1);
        keyring->status = Keyring::Status::Ok; // the user unlocked the keyring meanwhile
        keyring->stored = key;

        QCOMPARE(secure.read(QStringLiteral("token")).error().code, KorvaneSecureStorage::Locked);
        QCOMPARE(secure.write(QStringLiteral("x"), QStringLiteral("y")).error().code, KorvaneSecureStorage::Locked);
        QCOMPARE(secure.keys().error().code, KorvaneSecureStorage::Locked);
        QCOMPARE(keyring->reads, 1); // nothing waited for the keyring in place
        QTRY_VERIFY(!KorvaneSecureStorage::isLocked(folder));
        QCOMPARE(keyring->reads, 2);
        QCOMPARE(fileBytes(secure.filePath()), before);

        QCOMPARE(**secure.read(QStringLiteral("token")), QStringLiteral("t"));
        QCOMPARE(keyring->writes, 0);
        QVERIFY(!QFile::exists(secure.keyFilePath()));
    }

    // A keyring that keeps answering "not found" is asked again at later calls and never
    // re-keys; start-up reading it meanwhile shares the read that runs.
    void keyringStillWithoutTheKeyStaysLocked()
    {
        const QString folder = m_home->path() + QStringLiteral("/data");
        writeStoreWithKey(folder, randomBytes(32));
        const KorvaneSecureStorage secure(KorvaneSecureStorage::defaultFileName(), folder);
        const QByteArray before = fileBytes(secure.filePath());
        auto keyring = std::make_shared<FakeKeyring>();
        QVERIFY(!loadKey(folder, keyring).ok());

        QVERIFY(!secure.read(QStringLiteral("token")).ok()); // starts a read on the loop
        const Result<void> again = loadKey(folder, keyring);
        QCOMPARE(again.error().code, KorvaneSecureStorage::Locked);
        QCOMPARE(keyring->reads, 2);
        QVERIFY(KorvaneSecureStorage::isLocked(folder));
        QCOMPARE(keyring->writes, 0);
        QCOMPARE(fileBytes(secure.filePath()), before);
        QVERIFY(!QFile::exists(secure.keyFilePath()));
        QCOMPARE(countInLog(QStringLiteral("is left as it is")), 1);
    }

    // Values sealed in the application database depend on the key as much as the store file:
    // with them and no store file, a keyring without the key locks the stores, no key is made.
    void sealedValuesKeepTheKeyAsAStoreDoes()
    {
        const QString folder = m_home->path() + QStringLiteral("/data");
        writeStoreWithKey(folder, randomBytes(32));
        auto keyring = std::make_shared<FakeKeyring>();
        keyring->status = Keyring::Status::Ok;
        keyring->stored = randomBytes(32);
        QVERIFY(loadKey(folder, keyring).ok());
        records::AuthenticatorEntry entry;
        entry.id = QStringLiteral("e1");
        entry.type = QStringLiteral("totp");
        entry.key = QStringLiteral("JBSWY3DPEHPK3PXP");
        QVERIFY(*AppDatabase(folder).insertEntry(entry));
        QVERIFY(QFile::remove(KorvaneSecureStorage(KorvaneSecureStorage::defaultFileName(), folder).filePath()));

        KorvaneSecureStorage::forgetKeys();
        const QByteArray kept = keyring->stored;
        keyring->status = Keyring::Status::NotFound;
        keyring->stored.clear();
        QCOMPARE(loadKey(folder, keyring).error().code, KorvaneSecureStorage::Locked);
        QCOMPARE(keyring->writes, 0);
        QVERIFY(!QFile::exists(KorvaneSecureStorage(KorvaneSecureStorage::defaultFileName(), folder).keyFilePath()));
        QVERIFY(!(*AppDatabase(folder).getLocalEntries()).first().has_value());

        KorvaneSecureStorage::forgetKeys();
        keyring->status = Keyring::Status::Ok;
        keyring->stored = kept;
        QVERIFY(loadKey(folder, keyring).ok());
        QCOMPARE(*(*AppDatabase(folder).getLocalEntries()).first()->key, QStringLiteral("JBSWY3DPEHPK3PXP"));
    }

    // An older run's key file moves into a keyring that holds no key; a keyring that will not
    // keep it leaves the key file to serve this run (logged once) and to be moved next time.
    void keyFileMovesIntoTheKeyring()
    {
        const QString folder = m_home->path() + QStringLiteral("/data");
        const QByteArray key = randomBytes(32);
        writeStoreWithKey(folder, key);
        const KorvaneSecureStorage secure(KorvaneSecureStorage::defaultFileName(), folder);
        QVERIFY(AtomicFile::write(secure.keyFilePath(), key, AtomicFile::kPrivateMode).ok());

        auto keyring = std::make_shared<FakeKeyring>();
        keyring->keeps = false;
        QVERIFY(loadKey(folder, keyring).ok());
        QCOMPARE(**secure.read(QStringLiteral("token")), QStringLiteral("t"));
        QCOMPARE(fileBytes(secure.keyFilePath()), key);
        QVERIFY(keyring->stored.isEmpty());
        QCOMPARE(countInLog(QStringLiteral("serves this run")), 1);

        KorvaneSecureStorage::forgetKeys(); // the next run: the keyring keeps it now
        keyring->keeps = true;
        QVERIFY(loadKey(folder, keyring).ok());
        QCOMPARE(keyring->stored, key);
        QVERIFY(!QFile::exists(secure.keyFilePath()));
        QCOMPARE(countInLog(QStringLiteral("into the keyring")), 1);

        KorvaneSecureStorage::forgetKeys(); // and the one after reads it from the keyring
        QVERIFY(loadKey(folder, keyring).ok());
        QCOMPARE(**secure.read(QStringLiteral("token")), QStringLiteral("t"));
        QCOMPARE(keyring->writes, 2);
    }

    // A keyring that will not keep a new key leaves no key file behind: a key beside a keyring
    // could later disagree with it. The store stays unwritten until the keyring keeps a key.
    void keyringRefusingANewKeyWritesNoKeyFile()
    {
        const QString folder = m_home->path() + QStringLiteral("/data");
        auto keyring = std::make_shared<FakeKeyring>();
        keyring->keeps = false;
        QCOMPARE(loadKey(folder, keyring).error().code, KorvaneSecureStorage::Locked);
        const KorvaneSecureStorage store(KorvaneSecureStorage::defaultFileName(), folder);
        QCOMPARE(store.write(QStringLiteral("token"), QStringLiteral("t")).error().code, KorvaneSecureStorage::Locked);
        QVERIFY(!QFile::exists(store.keyFilePath()));
        QVERIFY(!QFile::exists(store.filePath()));
        QCOMPARE(countInLog(QStringLiteral("the keyring did not keep a new secure storage key: the fake keyring is locked")), 1);

        keyring->keeps = true; // the call above has the keyring read again
        QTRY_VERIFY(keyring->stored.size() == 32);
        QVERIFY(store.write(QStringLiteral("token"), QStringLiteral("t")).ok());
        QVERIFY(!QFile::exists(store.keyFilePath()));
    }

    // Single secrets sealed with the store's key: clear text never shows, each sealing draws its
    // own nonce, and a value opens only under the context it was sealed for.
    void sealedValuesRoundTrip()
    {
        const QString secret = QStringLiteral("tök-en-€-🔑");
        const auto sealed = KorvaneSecureStorage::seal(secret, "table.key");
        QVERIFY(sealed.ok());
        QVERIFY(sealed->startsWith(QLatin1String("sealed:v1:")));
        QVERIFY(KorvaneSecureStorage::isSealed(*sealed));
        QVERIFY(!sealed->contains(secret));
        QCOMPARE(*KorvaneSecureStorage::open(*sealed, "table.key"), secret);
        QVERIFY(*KorvaneSecureStorage::seal(secret, "table.key") != *sealed);
        QCOMPARE(*KorvaneSecureStorage::open(*KorvaneSecureStorage::seal(QString(), "c"), "c"), QString());
        QVERIFY(!KorvaneSecureStorage::isSealed(QStringLiteral("JBSWY3DPEHPK3PXP")));

        const auto elsewhere = KorvaneSecureStorage::open(*sealed, "table.codes");
        QVERIFY(!elsewhere.ok());
        QVERIFY(!elsewhere.error().message.contains(*sealed));
    }

    void damagedSealedValuesDoNotOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("flipped byte") << "flipped";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("line break in the Base64") << "linebreak";
        QTest::newRow("not Base64") << "alphabet";
        QTest::newRow("prefix only") << "empty";
        QTest::newRow("sealed with another key") << "foreign";
    }
    void damagedSealedValuesDoNotOpen()
    {
        QFETCH(QString, kind);
        const QString sealed = *KorvaneSecureStorage::seal(QStringLiteral("secret"), "c");
        const QString prefix = KorvaneSecureStorage::sealedPrefix();
        QString bad;
        if (kind == QLatin1String("flipped")) {
            QByteArray blob = QByteArray::fromBase64(sealed.mid(prefix.size()).toLatin1());
            blob[blob.size() - 1] = char(blob[blob.size() - 1] ^ 0x01);
            bad = prefix + QString::fromLatin1(blob.toBase64());
        } else if (kind == QLatin1String("truncated")) {
            bad = sealed.left(prefix.size() + 20);
        } else if (kind == QLatin1String("linebreak")) {
            bad = sealed;
            bad.insert(prefix.size() + 8, QLatin1Char('\n'));
        } else if (kind == QLatin1String("alphabet")) {
            bad = sealed;
            bad[prefix.size() + 4] = QLatin1Char('!');
        } else if (kind == QLatin1String("empty")) {
            bad = prefix;
        } else {
            QTemporaryDir other;
            bad = *KorvaneSecureStorage::seal(QStringLiteral("secret"), "c", other.path());
        }
        const auto opened = KorvaneSecureStorage::open(bad, "c");
        QVERIFY(!opened.ok());
        QVERIFY(opened.error().code != KorvaneSecureStorage::Locked);
        QVERIFY(!opened.error().message.contains(QLatin1String("secret")));
    }

    // While the store is locked nothing is sealed or opened, and the sealed text never passes
    // for the value.
    void sealingNeedsTheKey()
    {
        const QString folder = m_home->path() + QStringLiteral("/data");
        const QString sealed = *KorvaneSecureStorage::seal(QStringLiteral("secret"), "c", folder);
        QVERIFY(KorvaneSecureStorage(KorvaneSecureStorage::defaultFileName(), folder).write(QStringLiteral("a"), QStringLiteral("b")).ok());
        const QString keyFile = KorvaneSecureStorage(KorvaneSecureStorage::defaultFileName(), folder).keyFilePath();
        const QByteArray key = fileBytes(keyFile);
        QVERIFY(QFile::remove(keyFile));
        KorvaneSecureStorage::forgetKeys();

        const auto opened = KorvaneSecureStorage::open(sealed, "c", folder);
        QCOMPARE(opened.error().code, KorvaneSecureStorage::Locked);
        QCOMPARE(KorvaneSecureStorage::seal(QStringLiteral("new"), "c", folder).error().code, KorvaneSecureStorage::Locked);
        QVERIFY(!QFile::exists(keyFile));

        // Without a keyring the key file is looked for again at each call.
        QVERIFY(AtomicFile::write(keyFile, key, AtomicFile::kPrivateMode).ok());
        QCOMPARE(*KorvaneSecureStorage::open(sealed, "c", folder), QStringLiteral("secret"));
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
