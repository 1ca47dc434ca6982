// The authenticator's secrets (an entry's OTP key and recovery codes) are sealed with the secure
// store's key inside the application database: callers see clear values, the file never holds
// them, rows of earlier versions still read, and a locked store neither reads nor writes them.
#include "platform/AtomicFile.h"
#include "storage/AppDatabase.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/StorageTestUtil.h"
#include "support/TestMain.h"

#include <QDir>

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

namespace {

const QString kOtpKey = QStringLiteral("JBSWY3DPEHPK3PXP");
const QString kCodes = QStringLiteral(R"(["1111-2222","3333-4444"])");

AuthenticatorEntry entry(const QString& id, const QString& name, const std::optional<QString>& key = {},
                         const std::optional<QString>& codes = {}, const QString& type = QStringLiteral("totp"))
{
    AuthenticatorEntry e;
    e.id = id;
    e.name = name;
    e.type = type;
    e.key = key;
    e.codes = codes;
    return e;
}

// Every byte the database keeps on disk: the file and its journals.
QByteArray databaseBytes(const QString& path)
{
    QByteArray bytes;
    for (const char* suffix : {"", "-journal", "-wal"}) {
        QFile f(path + QLatin1String(suffix));
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
    }
    return bytes;
}

} // namespace

class TestAppDatabaseSecrets : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;
    AppDatabase m_db;

    std::shared_ptr<SqlDatabase> raw() { return *m_db.database(); }
    QString rawColumn(const QString& id, const QString& column)
    {
        auto rows = raw()->query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM AuthenticatorEntries WHERE id = ?"), {id});
        return rows->isEmpty() ? QString() : rows->first().value(column).toString();
    }
    int rowCount() { return raw()->query(QStringLiteral("SELECT id FROM AuthenticatorEntries"))->size(); }
    QString keyFile() const { return KorvaneSecureStorage().keyFilePath(); }

    // Locks the stores as a run whose key went missing finds them (no keyring in tests: the key
    // file is gone). Answers the key, for putting it back.
    QByteArray lockStores()
    {
        QFile f(keyFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray key = f.readAll();
        f.close();
        QFile::remove(keyFile());
        KorvaneSecureStorage::forgetKeys();
        return key;
    }

private Q_SLOTS:
    void init()
    {
        KorvaneSecureStorage::forgetKeys();
        m_home = std::make_unique<IsolatedHome>();
    }
    void cleanup() { m_home.reset(); }

    void secretsAreSealedAtRestAndReadInClear()
    {
        QVERIFY(*m_db.insertEntry(entry("a", "Mail", kOtpKey, kCodes)));
        QVERIFY(*m_db.insertEntry(entry("b", "Bank", kOtpKey)));
        QVERIFY(*m_db.insertEntry(entry("c", "No secrets")));
        AuthenticatorEntry sso = entry("s", "Sign-in", QStringLiteral("sso-key"), kCodes, QStringLiteral("sso"));
        sso.account = QStringLiteral("ann@example.com");
        QVERIFY(m_db.upsertEntryFromRemote({sso}).ok());

        for (const char* id : {"a", "b", "s"})
            QVERIFY(KorvaneSecureStorage::isSealed(rawColumn(id, "key")));
        QVERIFY(KorvaneSecureStorage::isSealed(rawColumn("a", "codes")));
        QVERIFY(rawColumn("a", "key") != rawColumn("b", "key")); // a nonce of its own per value
        QVERIFY(raw()->query("SELECT key FROM AuthenticatorEntries WHERE id = 'c'")->first().value("key").isNull());
        const QByteArray onDisk = databaseBytes(m_db.path());
        QVERIFY(!onDisk.contains(kOtpKey.toUtf8()));
        QVERIFY(!onDisk.contains("1111-2222"));
        QVERIFY(!onDisk.contains("sso-key"));

        const auto entries = *m_db.getLocalEntries();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(*entries[0]->key, kOtpKey);
        QCOMPARE(*entries[0]->codes, kCodes);
        QCOMPARE(*entries[1]->key, kOtpKey);
        QVERIFY(!entries[1]->codes);
        QVERIFY(!entries[2]->key);
        QCOMPARE(*(*m_db.getSsoEntry(QStringLiteral("ann@example.com")))->key, QStringLiteral("sso-key"));

        // The lookup by key handle compares the opened keys (SQL sees only sealed text).
        m_db.createAuthenticatorApplication(false, false).value();
        QCOMPARE(*(*m_db.getEntryFromKeyHandle(QStringLiteral("sso-key")))->id, QStringLiteral("s"));
        QCOMPARE(*(*m_db.getEntryFromKeyHandle(kOtpKey))->id, QStringLiteral("a"));
        QVERIFY(!*m_db.getEntryFromKeyHandle(QStringLiteral("JBSWY3DP")));
        QVERIFY(*m_db.holdsSealedValues({}) );
    }

    // A row an earlier version wrote in clear reads as it is, and its secrets are sealed when the
    // row is next written, whichever write that is.
    void clearRowOfAnEarlierVersionIsSealedOnItsNextWrite_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("from the backup") << "remote";
        QTest::newRow("local edit") << "local";
    }
    void clearRowOfAnEarlierVersionIsSealedOnItsNextWrite()
    {
        QFETCH(QString, write);
        QVERIFY(raw()->execute("INSERT INTO AuthenticatorEntries (id, name, type, key, codes) VALUES ('old', 'Old', 'totp', ?, ?)",
                               {kOtpKey, kCodes}).ok());
        QVERIFY(!*m_db.holdsSealedValues({}));
        AuthenticatorEntry read = *(*m_db.getLocalEntries()).first();
        QCOMPARE(*read.key, kOtpKey);
        QCOMPARE(*read.codes, kCodes);

        read.name = QStringLiteral("Renamed");
        if (write == QLatin1String("remote"))
            QVERIFY(m_db.upsertEntryFromRemote({read}).ok());
        else
            QVERIFY(*m_db.updateLocalEntry(read));
        QVERIFY(KorvaneSecureStorage::isSealed(rawColumn("old", "key")));
        QVERIFY(KorvaneSecureStorage::isSealed(rawColumn("old", "codes")));
        const AuthenticatorEntry back = *(*m_db.getLocalEntries()).first();
        QCOMPARE(*back.key, kOtpKey);
        QCOMPARE(*back.codes, kCodes);
        QCOMPARE(back.name, QStringLiteral("Renamed"));
    }

    // While the store is locked a sealed secret is an error (never its sealed text, never a
    // blank), a write that carries a secret writes nothing, and nothing is re-keyed; once the key
    // is back everything reads again.
    void lockedStoreReadsAndWritesNoSecret()
    {
        AuthenticatorEntry sso = entry("s", "Sign-in", kOtpKey, {}, QStringLiteral("sso"));
        sso.account = QStringLiteral("ann@example.com");
        QVERIFY(*m_db.insertEntry(sso));
        QVERIFY(*m_db.insertEntry(entry("plain", "No secrets")));
        QVERIFY(raw()->execute("INSERT INTO AuthenticatorEntries (id, name, type, key) VALUES ('old', 'Old', 'totp', 'OLDCLEARKEY')").ok());
        m_db.createAuthenticatorApplication(false, false).value();
        const QByteArray key = lockStores();
        QCOMPARE(key.size(), 32);

        const auto entries = *m_db.getLocalEntries();
        QCOMPARE(entries.size(), 3);
        QVERIFY(!entries[0].has_value());
        QCOMPARE(entries[1]->name, QStringLiteral("No secrets"));
        QCOMPARE(*entries[2]->key, QStringLiteral("OLDCLEARKEY"));
        QVERIFY(countInLog(QStringLiteral("The secure store is locked")) >= 1);
        const auto ssoRead = m_db.getSsoEntry(QStringLiteral("ann@example.com"));
        QCOMPARE(ssoRead.error().code, KorvaneSecureStorage::Locked);
        QCOMPARE(m_db.getEntryFromKeyHandle(kOtpKey).error().code, KorvaneSecureStorage::Locked);

        QCOMPARE(m_db.insertEntry(entry("new", "New", QStringLiteral("NEWSECRETKEY"))).error().code, KorvaneSecureStorage::Locked);
        QCOMPARE(m_db.upsertEntryFromRemote({entry("n1", "N1"), entry("n2", "N2", {}, QStringLiteral("CODESINCLEAR"))}).error().code,
                 KorvaneSecureStorage::Locked);
        // The clear leftover of an earlier version stays as it was; the edit itself goes through.
        AuthenticatorEntry old = entry("old", "Old renamed");
        QVERIFY(*m_db.updateLocalEntry(old));
        QCOMPARE(rawColumn("old", "key"), QStringLiteral("OLDCLEARKEY"));
        QCOMPARE(rowCount(), 3);
        const QByteArray after = databaseBytes(m_db.path());
        QVERIFY(!after.contains("NEWSECRETKEY"));
        QVERIFY(!after.contains("CODESINCLEAR"));
        QVERIFY(!QFile::exists(keyFile()));
        QVERIFY(!QFile::exists(KorvaneSecureStorage().filePath()));

        QVERIFY(AtomicFile::write(keyFile(), key, AtomicFile::kPrivateMode).ok());
        QCOMPARE(*(*m_db.getLocalEntries()).first()->key, kOtpKey);
        QVERIFY(*m_db.insertEntry(entry("new", "New", QStringLiteral("NEWSECRETKEY"))));
        QVERIFY(!databaseBytes(m_db.path()).contains("NEWSECRETKEY"));
    }

    // A damaged sealed value fails its own row only.
    void damagedSealedValueFailsItsRowOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("flipped byte") << "flipped";
        QTest::newRow("cut short") << "truncated";
        QTest::newRow("moved to another column") << "moved";
        QTest::newRow("sealed with another key") << "foreign";
    }
    void damagedSealedValueFailsItsRowOnly()
    {
        QFETCH(QString, kind);
        AuthenticatorEntry sso = entry("s", "Sign-in", kOtpKey, kCodes, QStringLiteral("sso"));
        sso.account = QStringLiteral("ann@example.com");
        QVERIFY(*m_db.insertEntry(sso));
        QVERIFY(*m_db.insertEntry(entry("good", "Good", QStringLiteral("GOODKEY"))));
        const QString sealed = rawColumn("s", "codes");
        QString bad;
        if (kind == QLatin1String("flipped")) {
            bad = sealed;
            const qsizetype at = bad.size() - 6;
            bad[at] = bad[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        } else if (kind == QLatin1String("truncated")) {
            bad = sealed.left(30);
        } else if (kind == QLatin1String("moved")) {
            bad = rawColumn("s", "key");
        } else {
            QTemporaryDir other;
            bad = *KorvaneSecureStorage::seal(kCodes, "AuthenticatorEntries.codes", other.path());
        }
        QVERIFY(raw()->execute("UPDATE AuthenticatorEntries SET codes = ? WHERE id = 's'", {bad}).ok());

        const auto entries = *m_db.getLocalEntries();
        QCOMPARE(entries.size(), 2);
        QVERIFY(!entries[0].has_value());
        QCOMPARE(*entries[1]->key, QStringLiteral("GOODKEY"));
        QCOMPARE(countInLog(QStringLiteral("Error Authenticator getLocalEntries: AuthenticatorEntries: the codes cannot be read")), 1);
        QVERIFY(!logText().contains(bad));
        const auto ssoRead = m_db.getSsoEntry(QStringLiteral("ann@example.com"));
        QVERIFY(!ssoRead.ok());
        QVERIFY(ssoRead.error().code != KorvaneSecureStorage::Locked);
        m_db.createAuthenticatorApplication(false, false).value();
        QCOMPARE(*(*m_db.getEntryFromKeyHandle(QStringLiteral("GOODKEY")))->id, QStringLiteral("good"));
    }
};

KORVANE_TEST_MAIN(TestAppDatabaseSecrets)
#include "tst_appdatabasesecrets.moc"
