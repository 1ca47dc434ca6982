#include "records/local/Converters.h"
#include "storage/AppDatabase.h"
#include "storage/AppEnv.h"
#include "storage/StorageTestUtil.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

namespace {

AuthenticatorEntry entry(const QString& id, const QString& name, const QString& type = "totp")
{
    AuthenticatorEntry e;
    e.id = id;
    e.name = name;
    e.type = type;
    return e;
}

} // namespace

class TestAppDatabaseRows : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;
    AppEnv m_env;
    AppDatabase m_db{QString(), &m_env};

    std::shared_ptr<SqlDatabase> raw() { return *m_db.database(); }

private Q_SLOTS:
    void init() { m_home = std::make_unique<IsolatedHome>(); }
    void cleanup()
    {
        m_env = AppEnv();
        m_home.reset();
    }

    void recentsAreKeptOnce()
    {
        PelmRecent r;
        r.serverUrl = "https://s";
        r.serverName = "S";
        r.created = DateTime::fromUtcMicros(1700000000000000);
        QVERIFY(*m_db.createPelmRecent(r));
        QVERIFY(*m_db.createPelmRecent(r));
        r.serverName = "Other name";
        QVERIFY(*m_db.createPelmRecent(r));
        auto all = m_db.getPelmRecent();
        QCOMPARE(all->size(), 2);
        QCOMPARE(*all->first().created, DateTime::fromUtcMicros(1700000000000000));
        QCOMPARE(*m_db.deletePelmRecent(r), 1);
        QCOMPARE(*m_db.deletePelmRecent(r), 0);
    }

    void businessRecentsLeaveOutPersonalAndRepeats()
    {
        m_env.set("PROD_PERSONAL_ORIGIN", "personal.example");
        auto add = [&](const char* name, const char* url) {
            QVERIFY(raw()->execute("INSERT INTO BusinessRecentConnection (name, url) VALUES (?, ?)",
                                   {QString(name), QString(url)}).ok());
        };
        add("Acme", "acme.example");
        add("Acme again", "acme.example");
        add("Personal", "somewhere.example");
        add("Mine", "personal.example");
        auto recents = m_db.getBusinessRecent();
        QCOMPARE(recents->size(), 1);
        QCOMPARE(*recents->first().name, QString("Acme"));
        BusinessRecent absent;
        absent.name = "nobody";
        absent.url = "x";
        QCOMPARE(*m_db.deleteBusinessRecent(absent), 0);
    }

    void settingReadsItsDefaults()
    {
        QVERIFY(raw()->execute("INSERT INTO BrimvaleSettings (brimvaleId, userId, brimvaleUrl) VALUES ('b', 'u', 'h')").ok());
        QVERIFY(*m_db.setSelectedApplicationContext(QString("b"), QString("h"), QString("u"), 2));
        const BrimvaleSetting s = **m_db.getCurrentBrimvaleSetting();
        QCOMPARE(s.version, 2);
        QCOMPARE(s.useHighlight, 1);
        QCOMPARE(s.useRichIcons, 1);
        QCOMPARE(s.disableScreenshots, 1);
        QCOMPARE(s.useBiometricUnlock, 0);
        QCOMPARE(s.browserType, 0);
        QCOMPARE(s.defaultVaultName, QString(""));
        // Absent keys of the first eight are left out of the map.
        const QJsonObject o = QJsonDocument::fromJson(s.toJson()).object();
        QVERIFY(!o.contains("biometricType"));
        QVERIFY(!o.contains("defaultVaultId"));
        QVERIFY(o.contains("disableScreenshots"));
    }

    void unknownBiometricKindFailsTheRead()
    {
        QVERIFY(raw()->execute("INSERT INTO BrimvaleSettings (userId, brimvaleUrl, biometricType) VALUES ('', '', 'retina')").ok());
        QVERIFY(!m_db.getCurrentBrimvaleSetting().ok());
    }

    void localUserIdMayBeStoredAsANumber()
    {
        QVERIFY(raw()->execute("INSERT INTO Users (userId, givenName, familyName) VALUES (42, 'Ann', NULL)").ok());
        const LocalUser u = **m_db.getUser();
        QCOMPARE(*u.userId, QString("42"));
        QCOMPARE(u.fullName(), QString("Ann "));
    }

    void insertKeepsAStoredEntry()
    {
        QVERIFY(*m_db.insertEntry(entry("e1", "Mail")));
        QCOMPARE(countInLog("Added entry. e1 - Mail"), 1);
        const QString logBefore = logText();
        QVERIFY(*m_db.insertEntry(entry("e1", "Renamed")));
        QCOMPARE(logText(), logBefore);
        QCOMPARE(*(*m_db.getLocalEntries()).first()->name.toUtf8().constData(), 'M');
    }

    void imageTravelsAsHexOrBytes()
    {
        AuthenticatorEntry e = entry("e1", "Mail");
        e.setImageBytes(QByteArray("\x0a\xff", 2));
        e.imageType = "Custom";
        QVERIFY(*m_db.insertEntry(e));
        QCOMPARE(raw()->query("SELECT imageCustom FROM AuthenticatorEntries")->first().value("imageCustom").toString(),
                 QString("0AFF"));
        e.setImageBytes(QByteArray("\x01\x02\x03", 3));
        e.name = "Mail 2";
        QVERIFY(*m_db.updateLocalEntry(e));
        // The update stores the bytes themselves; the reader takes both forms.
        QCOMPARE(raw()->query("SELECT typeof(imageCustom) AS t FROM AuthenticatorEntries")->first().value("t").toString(),
                 QString("blob"));
        const AuthenticatorEntry back = *(*m_db.getLocalEntries()).first();
        QCOMPARE(**back.imageBytes(), QByteArray("\x01\x02\x03", 3));
        QCOMPARE(back.name, QString("Mail 2"));
        QVERIFY(!*m_db.updateLocalEntry(entry("missing", "x")));
        QVERIFY(*m_db.deleteLocalEntry("e1"));
        QVERIFY(!*m_db.deleteLocalEntry("e1"));
    }

    void unreadableRowsAreLoggedAndSkipped()
    {
        QVERIFY(*m_db.insertEntry(entry("good", "A")));
        QVERIFY(raw()->execute("INSERT INTO AuthenticatorEntries (id, name, type) VALUES ('bad', 'B', 'yubikey')").ok());
        auto entries = m_db.getLocalEntries();
        QCOMPARE(entries->size(), 2);
        QVERIFY(entries->at(0).has_value());
        QVERIFY(!entries->at(1).has_value());
        QCOMPARE(countInLog("Error Authenticator getLocalEntries: "), 1);
    }

    void keyHandleLookupFollowsSynchronisation()
    {
        AuthenticatorEntry pushed = entry("p", "Pushed");
        pushed.pushValue = "handle.rest-of-it";
        AuthenticatorEntry keyed = entry("k", "Keyed");
        keyed.key = "handle";
        QVERIFY(*m_db.insertEntry(pushed));
        QVERIFY(*m_db.insertEntry(keyed));
        // No authenticator space: the push values are searched.
        QCOMPARE(*(*m_db.getEntryFromKeyHandle("handle"))->id, QString("p"));
        m_db.createAuthenticatorApplication(false, false).value();
        QCOMPARE(*(*m_db.getEntryFromKeyHandle("handle"))->id, QString("k"));
        QVERIFY(!*m_db.getEntryFromKeyHandle("other"));
    }

    void remoteSsoEntryUpdatesItsAccount()
    {
        AuthenticatorEntry sso = entry("s1", "Old", "sso");
        sso.account = "ann@example.com";
        QVERIFY(*m_db.insertEntry(sso));
        AuthenticatorEntry fresh = entry("s2", "New", "sso");
        fresh.account = "ann@example.com";
        AuthenticatorEntry other = entry("t1", "Totp");
        QVERIFY(m_db.upsertEntryFromRemote({fresh, other}).ok());
        auto entries = m_db.getLocalEntries();
        QCOMPARE(entries->size(), 2);
        QCOMPARE(*(*m_db.getSsoEntry(QString("ann@example.com")))->id, QString("s2"));
    }

    void entriesOrderByNameThenAccount()
    {
        AuthenticatorEntry a = entry("1", "alpha");
        a.account = "Bob";
        AuthenticatorEntry b = entry("2", "Alpha");
        b.account = "adam";
        QVERIFY(b.compareTo(a) < 0);
        QVERIFY(a.compareTo(b) > 0);
        QCOMPARE(entry("3", "ab").compareTo(entry("4", "abc")), -1);
    }

    void convertersRoundTrip()
    {
        QCOMPARE(Uint8ListConverter::toJson(QByteArray("\x0a\xff", 2)), QString("0AFF"));
        for (const QByteArray json : {QByteArray("\"0aff\""), QByteArray("\"0AFF\""), QByteArray("[10, 255]")})
            QCOMPARE(**Uint8ListConverter::fromJson(JsonRaw{json}), QByteArray("\x0a\xff", 2));
        QVERIFY(!Uint8ListConverter::fromJson(JsonRaw{"\"0g\""}).ok());
        QVERIFY(!*Uint8ListConverter::fromJson(JsonRaw{"null"}));
        QCOMPARE(CustomDateTimeConverter::toJson(std::nullopt), QString(""));
        QVERIFY(!*CustomDateTimeConverter::fromJson(""));
        QCOMPARE(CustomDateTimeConverter::toJson(DateTime::fromUtcMicros(1700000000123000)),
                 QString("2023-11-14 22:13:20.123Z"));
    }

    void personalUserRepairsByteNames()
    {
        PersonalServiceUser u;
        u.givenName = QString::fromLatin1("Jos\xc3\xa9"); // "José" read one byte per character
        u.familyName = QString::fromUtf8("Żak");          // not such a text: kept
        QCOMPARE(u.fullName(), QString::fromUtf8("José Żak"));
        PersonalEntry p;
        p.entryId = 7;
        p.data = "cipher";
        QCOMPARE(p.toJson(), QByteArray(R"({"entryId":7,"data":"cipher"})"));
        QCOMPARE(p.toUploadJson(), QByteArray(R"({"EntryId":7,"Data":"cipher"})"));
    }
};

KORVANE_TEST_MAIN(TestAppDatabaseRows)
#include "tst_appdatabaserows.moc"
