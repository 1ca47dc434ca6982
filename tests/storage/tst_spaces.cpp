#include "storage/AppDatabase.h"
#include "storage/StorageTestUtil.h"
#include "storage/objectstore/ObjectStore.h"
#include "support/JsonKeys.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

namespace {

BusinessApplication business(const QString& id, const QString& url, const QString& userId = "u1")
{
    BusinessApplication a;
    a.id = id;
    a.url = url;
    a.userId = userId;
    a.type = "Brimvale";
    a.name = "Org";
    a.version = "2020";
    a.setSettingsValue(BusinessSettings{});
    return a;
}

PelmApplication pelm(const QString& id, const QString& serverUrl, const QString& userID = "s1")
{
    PelmApplication a;
    a.id = id;
    a.serverUrl = serverUrl;
    a.userID = userID;
    return a;
}

} // namespace

class TestSpaces : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;
    AppDatabase m_db;

    std::shared_ptr<SqlDatabase> raw() { return *m_db.database(); }

private Q_SLOTS:
    void init() { m_home = std::make_unique<IsolatedHome>(); }
    void cleanup()
    {
        ObjectStores::closeAll();
        m_home.reset();
    }

    // ---- records ----

    void businessColumnMapKeepsItsOrder()
    {
        BusinessApplication a = business("b1", "org.example");
        QCOMPARE(keysInOrder(a.toJson()),
                 QStringList({"id", "email", "type", "url", "name", "version", "userId", "organizationId", "providerId",
                              "settings", "isCurrent", "userFullName", "isPersonal", "skipOfflineMessage",
                              "isLinkedForCloudBackup", "userVaultId", "useEncryptionService", "forceBiometricLock"}));
        const QJsonObject o = QJsonDocument::fromJson(a.toJson()).object();
        QVERIFY(o.value("isLinkedForCloudBackup").isNull()); // never set
        QCOMPARE(o.value("useEncryptionService").toInt(), 0);
        QCOMPARE(o.value("settings").toString(), QString(R"({"landingVaultId":null})"));
    }

    void nullColumnsReadWithTheirDefaults()
    {
        QVERIFY(raw()->execute("INSERT INTO BusinessApplications (id, url, settings) VALUES ('b', 'h', '{}')").ok());
        QVERIFY(raw()->execute("INSERT INTO PelmApplications (id, serverUrl) VALUES ('p', 'https://s')").ok());
        QVERIFY(raw()->execute("INSERT INTO AuthenticatorApplications (useBackup) VALUES (1)").ok());
        QVERIFY(raw()->execute("INSERT INTO SelectedApplicationContext (id) VALUES ('x')").ok());

        auto b = m_db.getBusinessApplication(QString("b"));
        QVERIFY2(b.ok(), why(b).constData());
        QCOMPARE((*b)->isCurrent, 0);
        QCOMPARE((*b)->isPersonal, 0);
        QCOMPARE((*b)->forceBiometricLock, 0);
        QCOMPARE((*b)->isLinkedForCloudBackup, std::optional<std::int64_t>(0));
        QCOMPARE((*b)->useEncryptionService, std::optional<std::int64_t>(0));

        auto p = m_db.getPelmApplication(QString("p"));
        QCOMPARE((*p)->systemMessage, QString(""));
        auto a = m_db.getAuthenticatorApplication();
        QCOMPARE((*a)->personalIdentifier, QString(""));
        QCOMPARE((*a)->userId, QString(""));
        auto c = m_db.getSelectedApplicationContext();
        QVERIFY(!(*c)->type.has_value());
    }

    void settingsTextMustBeSettings()
    {
        // A row from before the settings column reads without a landing vault; a broken text fails.
        QVERIFY(raw()->execute("INSERT INTO BusinessApplications (id, url) VALUES ('old', 'h')").ok());
        auto old = m_db.getBusinessApplication(QString("old"));
        QVERIFY(old.ok());
        QVERIFY(!(*old)->settingsValue()->landingVaultId);
        QVERIFY(raw()->execute("INSERT INTO BusinessApplications (id, url, settings) VALUES ('bad', 'h', '[1]')").ok());
        QVERIFY(!m_db.getBusinessApplication(QString("bad")).ok());
    }

    void sameSpaceByHost()
    {
        QVERIFY(business("a", "h.example").sameSpace(business("b", "h.example")));
        QVERIFY(!business("a", "h.example").sameSpace(business("a", "other.example")));
        QVERIFY(pelm("a", "https://s").sameSpace(pelm("b", "https://s")));
    }

    // ---- lookups ----

    void pelmLookupWithoutMatchAnswersNone()
    {
        QVERIFY(*m_db.createPelmApplication(*std::make_unique<PelmApplication>(pelm("p1", "https://one"))));
        PelmApplication second = pelm("p2", "https://two");
        QVERIFY(*m_db.createPelmApplication(second));
        // No selected space: nothing, never another server's space.
        QVERIFY(!*m_db.getPelmApplication());
        QVERIFY(!*m_db.getPelmApplication(QString("nope")));
        QCOMPARE(*(*m_db.getPelmApplication(QString("p2")))->id, QString("p2"));
        QVERIFY(*m_db.setSelectedApplicationContext(QString("p2"), QString("https://two"), QString("s1"), 3));
        QCOMPARE(*(*m_db.getPelmApplication())->id, QString("p2"));
    }

    void businessLookupFollowsTheAuthenticatorLink()
    {
        BusinessApplication personal = business("personal-id", "personal.example");
        personal.isPersonal = 1;
        QVERIFY(*m_db.createBusinessApplication(personal));
        QVERIFY(*m_db.createBusinessApplication(business("", "org.example")));
        m_db.createAuthenticatorApplication(false, true).value();
        QVERIFY(*m_db.setSelectedApplicationContext(QString(""), QString(""), QString(""), 0));
        // Linked: the Personal space; not linked: nothing, not the row with an empty id.
        QVERIFY(!*m_db.getBusinessApplication());
        AuthenticatorApplication linked = **m_db.getAuthenticatorApplication();
        linked.personalIdentifier = "personal-id";
        QVERIFY(*m_db.updateAuthenticatorApplication(linked));
        QCOMPARE(*(*m_db.getBusinessApplication())->id, QString("personal-id"));
    }

    void selectedContextStaysOneRow()
    {
        QVERIFY(*m_db.setSelectedApplicationContext(QString("a"), QString("h"), QString("u"), 2));
        QVERIFY(*m_db.setSelectedApplicationContext(QString("b"), QString("h2"), QString("u2"), 3));
        auto rows = raw()->query("SELECT * FROM SelectedApplicationContext");
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().value("id").toString(), QString("b"));
        // A table that somehow holds three rows is rewritten whole and keeps them.
        for (int i = 0; i < 2; ++i)
            QVERIFY(raw()->execute("INSERT INTO SelectedApplicationContext (id) VALUES ('z')").ok());
        QVERIFY(*m_db.setSelectedApplicationContext(QString("c"), QString(""), QString(""), 4));
        rows = raw()->query("SELECT id FROM SelectedApplicationContext");
        QCOMPARE(rows->size(), 3);
        for (const auto& r : *rows)
            QCOMPARE(r.value("id").toString(), QString("c"));
    }

    void pelmServerUrlLosesOneSlash_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::newRow("one") << "https://s/" << "https://s";
        QTest::newRow("two") << "https://s//" << "https://s/";
        QTest::newRow("none") << "https://s" << "https://s";
    }
    void pelmServerUrlLosesOneSlash()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        PelmApplication a = pelm("p", given);
        QVERIFY(*m_db.createPelmApplication(a));
        QCOMPARE(*a.serverUrl, stored);
        QCOMPARE(*(*m_db.getPelmApplication(QString("p")))->serverUrl, stored);
    }

    void signingInAgainReplacesTheServerSpace()
    {
        auto store = ObjectStores::open("old-p");
        QVERIFY(store.ok());
        const QString cacheFile = (*store)->path();
        PelmApplication first = pelm("old-p", "https://s");
        QVERIFY(*m_db.createPelmApplication(first));
        PelmApplication again = pelm("new-p", "https://s/");
        QVERIFY(*m_db.createPelmApplication(again));
        auto all = m_db.getAllPelmApplications();
        QCOMPARE(all->size(), 1);
        QCOMPARE(*all->first().id, QString("new-p"));
        // The replaced space's cache is closed and its file gone; the new space's stays open.
        QVERIFY(!ObjectStores::find("old-p"));
        QVERIFY(!QFile::exists(cacheFile));
        QVERIFY(ObjectStores::open("new-p").ok());
        PelmApplication sameId = pelm("new-p", "https://s");
        QVERIFY(*m_db.createPelmApplication(sameId));
        QVERIFY(ObjectStores::find("new-p"));
    }

    void businessDeleteRemovesEveryRowOfTheAccount()
    {
        QVERIFY(*m_db.createBusinessApplication(business("a", "h", "u")));
        QVERIFY(*m_db.createBusinessApplication(business("b", "h", "u")));
        QVERIFY(*m_db.createBusinessApplication(business("c", "h", "other")));
        QVERIFY(*m_db.businessApplicationExists(business("x", "h", "u")));
        QVERIFY(*m_db.deleteBusinessApplication(business("a", "h", "u")));
        auto left = m_db.getAllBusinessApplications();
        QCOMPARE(left->size(), 1);
        QCOMPARE(*left->first().id, QString("c"));
    }

    void updateByIdCountsRows()
    {
        QVERIFY(*m_db.createBusinessApplication(business("dup", "h1")));
        QVERIFY(*m_db.updateBusinessApplicationById("dup", business("dup", "h2")));
        QVERIFY(*m_db.createBusinessApplication(business("dup", "h3")));
        // Two rows share the id: both change, the answer is false.
        QVERIFY(!*m_db.updateBusinessApplicationById("dup", business("dup", "h4")));
        QCOMPARE(raw()->query("SELECT * FROM BusinessApplications WHERE url = 'h4'")->size(), 2);
        QVERIFY(*m_db.setAllBusinessCurrentNull());
    }

    void pelmUserComesFromTheSelectedServer_data()
    {
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QVariant>("first");
        QTest::addColumn<QVariant>("last");
        QTest::newRow("three words") << QVariant("Ann Marie Lee") << QVariant("Ann") << QVariant("Lee");
        QTest::newRow("one word") << QVariant("Cher") << QVariant("Cher") << QVariant("Cher");
        QTest::newRow("no name") << QVariant() << QVariant() << QVariant();
    }
    void pelmUserComesFromTheSelectedServer()
    {
        QFETCH(QVariant, name);
        QFETCH(QVariant, first);
        QFETCH(QVariant, last);
        PelmApplication a = pelm("p", "https://s", "user-7");
        if (name.isValid())
            a.name = name.toString();
        a.email = "a@example.com";
        a.fullName = "Full";
        QVERIFY(*m_db.createPelmApplication(a));
        QVERIFY(!*m_db.getPelmUser()); // no selected space
        QVERIFY(*m_db.setSelectedApplicationContext(QString("p"), QString("https://s"), QString("user-7"), 3));
        const UserProfileEntity profile = **m_db.getPelmUser();
        QCOMPARE(profile.firstName ? QVariant(*profile.firstName) : QVariant(), first);
        QCOMPARE(profile.lastName ? QVariant(*profile.lastName) : QVariant(), last);
        QCOMPARE(*profile.gravatarEmail, QString("a@example.com"));
        QCOMPARE(*profile.id, QString("p"));
        QCOMPARE(*profile.userID, QString("user-7"));
    }

    void otherStoresWorkBesideABrokenDatabase()
    {
        QVERIFY(copyFixture("not-a-database.db", m_db.path()));
        QVERIFY(!m_db.getAllBusinessApplications().ok());
        QVERIFY(!m_db.setSelectedApplicationContext(QString("a"), {}, {}, 2).ok());
        // The object store of a space still opens and works.
        auto store = ObjectStores::open("space");
        QVERIFY2(store.ok(), why(store).constData());
        QCOMPARE(*(*store)->count("Entry"), 0);
    }
};

KORVANE_TEST_MAIN(TestSpaces)
#include "tst_spaces.moc"
