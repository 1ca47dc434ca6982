#include "storage/AppDatabase.h"
#include "storage/LocalDatabaseService.h"
#include "storage/StorageTestUtil.h"
#include "storage/objectstore/ObjectStore.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <qcoro/qcorotask.h>

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

namespace {

Entry entry(const QString& id, const QString& name = {}, const std::optional<QString>& parentId = {})
{
    Entry e;
    e.id = id;
    EntryMetaData meta;
    meta.name = name.isEmpty() ? id : name;
    meta.parentId = parentId;
    e.metadata = meta;
    e.data = "payload of " + id;
    return e;
}

Vault vault(const QString& id, std::int64_t type = 1)
{
    Vault v;
    v.id = id;
    v.name = "Vault " + id;
    v.type = type;
    return v;
}

PelmVault pelmVault(const QString& id, bool isPrivate = false)
{
    PelmVault v;
    v.id = id;
    v.isPrivate = isPrivate;
    return v;
}

// A reversible stand-in for the Pelm key's cipher, enough to see that the cache never holds
// the clear text.
std::optional<QString> fakeEncrypt(const QString& plain)
{
    return QStringLiteral("sealed:") + QString::fromLatin1(plain.toUtf8().toBase64());
}
std::optional<QString> fakeDecrypt(const QString& sealed)
{
    if (!sealed.startsWith(QLatin1String("sealed:")))
        return std::nullopt;
    return QString::fromUtf8(QByteArray::fromBase64(sealed.mid(7).toLatin1()));
}

QStringList ids(const QList<Entry>& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out.append(e.id.value_or(QString()));
    return out;
}

// The records the cache keeps one of per space (or one per id): how a test puts one with a given
// id (or, for records without one, a given distinguishing value) and the collection it lands in.
struct SingleRecord {
    QString collection;
    std::function<Result<void>(const LocalDatabaseService&, const QString& id)> put;
};

const QHash<QString, SingleRecord>& singleRecords()
{
    static const QHash<QString, SingleRecord> kinds = {
        {"user", {"AuthenticatedUser", [](const LocalDatabaseService& s, const QString& id) {
                      AuthenticatedUser u;
                      u.id = id;
                      return s.putUser(u);
                  }}},
        {"system settings", {"SystemSettings", [](const LocalDatabaseService& s, const QString& id) {
                                 SystemSettings settings;
                                 settings.id = id;
                                 return wait(s.putSystemSettings(settings));
                             }}},
        {"user entity", {"UserEntity", [](const LocalDatabaseService& s, const QString& id) {
                             UserEntity u;
                             u.id = id;
                             return s.putUserEntity(u);
                         }}},
        {"account info", {"PelmAccountInfoEntity", [](const LocalDatabaseService& s, const QString& id) {
                              PelmAccountInfoEntity info;
                              info.id = id;
                              info.userId = "user-" + id;
                              return s.putPelmUser(info);
                          }}},
        {"login access", {"PelmLoginAccessEntity", [](const LocalDatabaseService& s, const QString& id) {
                              PelmLoginAccessEntity rights;
                              rights.ownedVaults = QList<std::optional<QString>>{id};
                              return wait(s.putLoginAccessEntity(rights));
                          }}},
        {"data source settings", {"DataSourceSettings", [](const LocalDatabaseService& s, const QString& id) {
                                      DataSourceSettings settings;
                                      settings.offlineModeExpiration = id.size();
                                      return wait(s.putDataSourceSettings(settings));
                                  }}},
        {"connection tree", {"PartialConnectionModelCollection", [](const LocalDatabaseService& s, const QString& id) {
                                 PartialConnectionModelCollection tree;
                                 tree.id = id;
                                 tree.repositoryId = "pv-" + id; // a vault keeps one tree
                                 return wait(s.putPartialConnection(tree));
                             }}},
    };
    return kinds;
}

} // namespace

class TestLocalDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;
    AppDatabase m_db;
    bool m_isPelm = false;
    std::optional<AuthenticatedUser> m_cloudUser;
    std::optional<UserEntity> m_serverUser;
    QStringList m_gateSpaces; // the spaces whose server user the gate asked for
    bool m_haveKey = true;
    QStringList m_availableOffline;
    std::function<void()> m_duringGate;

    LocalDatabaseService service()
    {
        LocalDatabaseService::Hooks hooks;
        hooks.isPelm = [this] { return m_isPelm; };
        hooks.currentCloudUser = [this]() -> QCoro::Task<std::optional<AuthenticatedUser>> {
            if (m_duringGate)
                m_duringGate();
            // A copy: QCoro moves from a non-const lvalue given to co_return.
            co_return std::optional<AuthenticatedUser>(m_cloudUser);
        };
        hooks.currentServerUser = [this](QString spaceId) -> QCoro::Task<std::optional<UserEntity>> {
            m_gateSpaces.append(spaceId);
            co_return std::optional<UserEntity>(m_serverUser);
        };
        hooks.encryptPelmData = [this](const QString& t) { return m_haveKey ? fakeEncrypt(t) : std::nullopt; };
        hooks.decryptPelmData = fakeDecrypt;
        hooks.businessVaultAvailableOffline = [this](const Vault& v) {
            // Called after the commit: the entries are there already.
            auto stored = LocalDatabaseService().forSpace("space-a").getEntriesFromVaultId(*v.id);
            m_availableOffline.append(*v.id + ":" + QString::number((*stored)->size()));
        };
        hooks.pelmVaultAvailableOffline = [this](const PelmVault& v) { m_availableOffline.append(v.identity()); };
        return LocalDatabaseService(hooks);
    }

    void select(const QString& id) { QVERIFY(*m_db.setSelectedApplicationContext(id, QString("h"), QString("user-1"), m_isPelm ? 3 : 2)); }

    void allowCloud(bool allowed)
    {
        AuthenticatedUser u;
        u.id = "user-1";
        u.vaultId = "own";
        u.canAccessOffline = allowed;
        m_cloudUser = u;
    }

    void allowServer(std::optional<std::int64_t> offlineMode)
    {
        UserEntity u;
        u.id = "server-user";
        if (offlineMode) {
            CustomSecurity custom;
            custom.korvaneOfflineMode = *offlineMode;
            UserSecurityEntity security;
            security.customSecurityEntity = custom;
            u.userSecurity = security;
        }
        m_serverUser = u;
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<IsolatedHome>();
        m_isPelm = false;
        m_cloudUser.reset();
        m_serverUser.reset();
        m_gateSpaces.clear();
        m_haveKey = true;
        m_availableOffline.clear();
        m_duringGate = nullptr;
        QVERIFY(service().openBusinessInstance(QString("space-a")).ok());
        QVERIFY(service().openBusinessInstance(QString("space-b")).ok());
        select("space-a");
    }
    void cleanup()
    {
        ObjectStores::closeAll();
        m_home.reset();
    }

    void putEntriesReplacesOneVault()
    {
        allowCloud(true);
        QVERIFY(wait(service().putVault(vault("v1"))).ok());
        QVERIFY(wait(service().putEntries("v1", {entry("a"), entry("b")})).ok());
        QVERIFY(wait(service().putEntries("v2", {entry("c")})).ok());
        QVERIFY(wait(service().putEntries("v1", {entry("b"), entry("d")})).ok());
        QCOMPARE(ids(**service().getEntriesFromVaultId("v1")), QStringList({"b", "d"}));
        QCOMPARE(ids(**service().getEntriesFromVaultId("v2")), QStringList({"c"}));
        // The vault is marked, and the views are told only once the entries are committed.
        QVERIFY(std::get<Vault>(**service().getVaultById("v1")).offlineEntriesLoaded);
        QCOMPARE(m_availableOffline.last(), QString("v1:2"));
        QVERIFY(wait(service().putEntries("v1", {})).ok());
        QVERIFY((*service().getEntriesFromVaultId("v1"))->isEmpty());
        QVERIFY(std::get<Vault>(**service().getVaultById("v1")).offlineEntriesLoaded);
    }

    void oneCachedCopyPerEntryId()
    {
        allowCloud(true);
        QVERIFY(wait(service().putEntries("v1", {entry("a")})).ok());
        QVERIFY(wait(service().putEntries("v2", {entry("a")})).ok());
        QVERIFY((*service().getEntriesFromVaultId("v1"))->isEmpty());
        QCOMPARE((*service().getAllEntries())->size(), 1);
        QCOMPARE(*(*service().getEntryFromId("a"))->isarVaultId, QString("v2"));
    }

    void refusedBusinessGateWritesNothingAndFails()
    {
        allowCloud(true);
        Entry cached = entry("a");
        QVERIFY(wait(service().putEntry("v1", cached)).ok());
        allowCloud(false);
        const auto refusedVault = wait(service().putVault(vault("v1")));
        QVERIFY(!refusedVault.ok());
        QVERIFY(!refusedVault.error().message.isEmpty());
        QVERIFY(!wait(service().putVaults({AnyVault(vault("v2"))})).ok());
        QVERIFY(!wait(service().putEntries("v3", {entry("z")})).ok());
        QVERIFY((*service().getAllVaults())->isEmpty());
        QCOMPARE(ids(**service().getAllEntries()), QStringList({"a"}));
        // putEntry drops the old copy even when it may not write the new one, and says it did not.
        Entry again = entry("a");
        QVERIFY(!wait(service().putEntry("v1", again)).ok());
        QVERIFY((*service().getAllEntries())->isEmpty());
        m_cloudUser.reset();
        QVERIFY(!wait(service().putEntries("v3", {entry("z")})).ok());
        QVERIFY((*service().getAllEntries())->isEmpty());
    }

    void pelmGate_data()
    {
        QTest::addColumn<bool>("knownUser");
        QTest::addColumn<int>("offlineMode"); // -1: no custom security part
        QTest::addColumn<bool>("written");
        QTest::newRow("unknown user") << false << -1 << false;
        QTest::newRow("offline forbidden") << true << 0 << false;
        QTest::newRow("offline allowed") << true << 3 << true;
        QTest::newRow("no security part") << true << -1 << true;
    }
    void pelmGate()
    {
        QFETCH(bool, knownUser);
        QFETCH(int, offlineMode);
        QFETCH(bool, written);
        m_isPelm = true;
        if (knownUser)
            allowServer(offlineMode < 0 ? std::nullopt : std::optional<std::int64_t>(offlineMode));
        QCOMPARE(wait(service().putEntries("pv", {entry("a")})).ok(), written);
        QCOMPARE(wait(service().putVault(AnyVault(pelmVault("pv")))).ok(), written);
        QCOMPARE(wait(service().putVaults({AnyVault(pelmVault("pv"))})).ok(), written);
        Entry single = entry("b");
        QCOMPARE(wait(service().putEntry("pv", single)).ok(), written);
        QCOMPARE((*service().getAllEntries())->size(), written ? 2 : 0);
        QCOMPARE((*service().getAllVaults())->size(), written ? 1 : 0);
    }

    // The gate asks for the server user of the space the write goes to, not the selected one.
    void pelmGateAsksForTheWritesSpace()
    {
        m_isPelm = true;
        allowServer(3);
        PelmLoginAccessEntity rights;
        rights.hasAccessToAdd = true;
        QVERIFY(wait(service().forSpace("space-b").putLoginAccessEntity(rights)).ok());
        QCOMPARE(m_gateSpaces, QStringList({"space-b"}));
        QVERIFY(*service().forSpace("space-b").getLoginAccessEntity());
        QVERIFY(!*service().getLoginAccessEntity());
    }

    // A cached server user is found by its own id only: never another user of the space, never
    // one whose id differs in case, and none when no id is asked.
    void serverUserIsFoundByItsId()
    {
        for (const char* id : {"u-1", "u-2"}) {
            UserEntity u;
            u.id = id;
            u.display = QString("user ") + id;
            QVERIFY(service().putUserEntity(u).ok());
        }
        QCOMPARE(*(*service().getUserEntity(QString("u-2")))->display, QString("user u-2"));
        QCOMPARE(*(*service().getUserEntity(QString("u-1")))->display, QString("user u-1"));
        QVERIFY(!*service().getUserEntity(QString("U-2")));
        QVERIFY(!*service().getUserEntity(std::nullopt));
        QVERIFY(!*service().forSpace("space-b").getUserEntity(QString("u-1")));
    }

    // One cached account per id and per user id: a second account of the same user replaces the
    // first; ids that differ only in case are different ids.
    void accountInformationIsUniquePerUser()
    {
        PelmAccountInfoEntity first;
        first.id = "a-1";
        first.userId = "user-1";
        PelmAccountInfoEntity second = first;
        second.id = "a-2";
        QVERIFY(service().putPelmUser(first).ok());
        QVERIFY(service().putPelmUser(second).ok());
        QCOMPARE(*ObjectStores::find("space-a")->count("PelmAccountInfoEntity"), 1);
        QCOMPARE(*(*service().getPelmUserById(QString("user-1")))->id, QString("a-2"));
        PelmAccountInfoEntity other;
        other.id = "A-2";
        other.userId = "user-2";
        QVERIFY(service().putPelmUser(other).ok());
        QCOMPARE(*ObjectStores::find("space-a")->count("PelmAccountInfoEntity"), 2);
        QVERIFY(!*service().getPelmUserById(QString("USER-1")));
    }

    void operationStaysWithItsSpace()
    {
        allowCloud(true);
        // The user switches to space B while the write of space A waits for its gate.
        m_duringGate = [this] { select("space-b"); };
        QVERIFY(wait(service().putEntries("v1", {entry("a")})).ok());
        m_duringGate = nullptr;
        QCOMPARE((*service().forSpace("space-a").getAllEntries())->size(), 1);
        QCOMPARE((*service().forSpace("space-b").getAllEntries())->size(), 0);
    }

    void pelmDataIsSealedAndComesBackWhole()
    {
        m_isPelm = true;
        allowServer(3);
        Entry e = entry("a");
        e.data = QString::fromUtf8("{\"Name\":\"Zürich – 東京 🔑\"}");
        QVERIFY(wait(service().putEntries("pv", {e})).ok());
        auto rawForm = ObjectStores::find("space-a")->findFirst("Entry");
        QVERIFY(!(*rawForm)->json.contains("Z\xc3\xbcrich"));
        QCOMPARE(*(*service().getEntryFromId("a"))->data, *e.data);
        // Without a key the data is stored empty, never in clear.
        m_haveKey = false;
        Entry single = entry("b");
        QVERIFY(wait(service().putEntry("pv", single)).ok());
        QCOMPARE(*single.data, QString(""));
        QVERIFY(!ObjectStores::find("space-a")->findFirst("Entry", {{"entryId", QString("b")}})->value().json.contains("payload"));
    }

    void pelmVaultListKeepsPrivateVaultAndPasswords()
    {
        m_isPelm = true;
        allowServer(3);
        PelmVault locked = pelmVault("shared");
        locked.masterPassword = "sealed-password";
        QVERIFY(wait(service().putVault(AnyVault(locked), false)).ok());
        QVERIFY(wait(service().putVault(AnyVault(pelmVault("private", true)))).ok());
        QVERIFY(wait(service().putEntries("shared", {entry("a")})).ok());
        QVERIFY(wait(service().putVaults({AnyVault(pelmVault("shared")), AnyVault(pelmVault("new")), std::nullopt})).ok());
        auto vaults = *service().getAllPelmVaults();
        QStringList names;
        for (const auto& v : *vaults) {
            names.append(*v.id);
            if (*v.id == "shared") {
                QCOMPARE(*v.masterPassword, QString("sealed-password"));
                QVERIFY(v.offlineEntriesLoaded);
            }
        }
        names.sort();
        QCOMPARE(names, QStringList({"new", "private", "shared"}));
        QCOMPARE(*(*service().getPelmPrivateVault())->id, QString("private"));
    }

    void cloudVaultListKeepsOwnAndSystemVault()
    {
        allowCloud(true);
        QVERIFY(service().putUser(*m_cloudUser).ok());
        QVERIFY(wait(service().putVaults({AnyVault(vault("own", 0)), AnyVault(vault(LocalDatabaseService::kSystemVaultId, 3)),
                                          AnyVault(vault("x"))})).ok());
        QVERIFY(wait(service().putVaults({AnyVault(vault("y"))})).ok());
        QStringList names;
        const auto stored = service().getAllCloudVaults();
        for (const auto& v : **stored)
            names.append(*v.id);
        names.sort();
        QCOMPARE(names, QStringList({LocalDatabaseService::kSystemVaultId, "own", "y"}));
        // A list holding the own vault stores it once.
        QVERIFY(wait(service().putVaults({AnyVault(vault("own", 0))})).ok());
        QCOMPARE((*service().getAllCloudVaults())->size(), 2);
    }

    void folderDeleteTakesItsDescendants()
    {
        allowCloud(true);
        QVERIFY(wait(service().putEntries("v1", {entry("folder"), entry("child", {}, QString("folder")),
                                                 entry("grandchild", {}, QString("child")), entry("loop", {}, QString("loop"))})).ok());
        QVERIFY(wait(service().putEntries("v2", {entry("elsewhere", {}, QString("folder"))})).ok());
        QVERIFY(service().deleteEntryByIdAndVaultId("v1", "folder").ok());
        QCOMPARE(ids(**service().getEntriesFromVaultId("v1")), QStringList({"loop"}));
        QCOMPARE(ids(**service().getEntriesFromVaultId("v2")), QStringList({"elsewhere"}));
        // A cycle in the data ends.
        QVERIFY(service().deleteEntryByIdAndVaultId("v1", "loop").ok());
        QVERIFY((*service().getEntriesFromVaultId("v1"))->isEmpty());
    }

    void recentlyViewedKeepsOnePerVault()
    {
        RecentlyViewedVault first;
        first.id = "v1";
        first.recentlyViewedDate = DateTime::fromUtcMicros(1000);
        RecentlyViewedVault later = first;
        later.recentlyViewedDate = DateTime::fromUtcMicros(2000);
        QVERIFY(service().putRecentlyViewedVault(first).ok());
        QVERIFY(service().putRecentlyViewedVault(later).ok());
        auto views = *service().getRecentlyViewedVaults();
        QCOMPARE(views->size(), 1);
        QCOMPARE(*views->first().recentlyViewedDate, DateTime::fromUtcMicros(2000));
        QCOMPARE(later.toJson(), QByteArray(R"({"id":"v1"})"));
        QVERIFY(service().deleteRecentlyViewedVault(later).ok());
        QVERIFY((*service().getRecentlyViewedVaults())->isEmpty());
    }

    void clearingCachesKeepsUsersAndViews()
    {
        QVERIFY(LocalDatabaseService().deleteAllFromDisk()); // nothing registered yet
        BusinessApplication space;
        space.id = "space-a";
        space.url = "h";
        QVERIFY(*m_db.createBusinessApplication(space));
        allowCloud(true);
        QVERIFY(service().putUser(*m_cloudUser).ok());
        QVERIFY(wait(service().putVault(vault("v1"))).ok());
        QVERIFY(wait(service().putEntries("v1", {entry("a")})).ok());
        RecentlyViewedVault view;
        view.id = "v1";
        QVERIFY(service().putRecentlyViewedVault(view).ok());
        QVERIFY(service().deleteAllFromDisk());
        QVERIFY((*service().getAllEntries())->isEmpty());
        QVERIFY((*service().getAllVaults())->isEmpty());
        QVERIFY(service().getUser()->has_value());
        QCOMPARE((*service().getRecentlyViewedVaults())->size(), 1);
        // The forbidden-data purge of a named space does the same.
        QVERIFY(wait(service().putEntries("v1", {entry("b")})).ok());
        QVERIFY(service().deleteForbiddenUserData(QString("space-a")).ok());
        QVERIFY((*service().getAllEntries())->isEmpty());
        QVERIFY(service().getUser()->has_value());
    }

    void usersAndSettings()
    {
        allowCloud(true);
        AuthenticatedUser other = *m_cloudUser;
        other.id = "user-2";
        QVERIFY(service().putUser(*m_cloudUser).ok());
        QVERIFY(service().putUser(other).ok());
        QCOMPARE(*(*service().getUser())->id, QString("user-2"));
        // Without an id: the selected context's user (user-1 here), which is gone now.
        QVERIFY(!*service().getUserById());
        QVERIFY(*service().getUserById(QString("user-2")));
        QVERIFY(wait(service().putSystemSettings(std::nullopt)).ok());
        QVERIFY(!*service().getSystemSettings());
        SystemSettings settings;
        settings.id = "s";
        QVERIFY(wait(service().putSystemSettings(settings)).ok());
        QCOMPARE(*(*service().getSystemSettings())->id, QString("s"));
    }

    void pelmAccountAndTrees()
    {
        m_isPelm = true;
        allowServer(3);
        PelmAccountInfoEntity info;
        info.id = "a1";
        info.userId = "user-1";
        QVERIFY(service().putPelmUser(info).ok());
        QVERIFY(service().putPelmUser(info).ok());
        QCOMPARE(*(*service().getPelmUserById())->id, QString("a1"));
        PartialConnectionModelCollection tree;
        tree.id = "t";
        tree.repositoryId = "pv";
        tree.name = "root";
        tree.connectionType = ConnectionType::Group;
        PartialConnectionModel child;
        child.id = "c";
        child.name = "child";
        tree.partialConnections = QList<PartialConnectionModel>{child};
        QVERIFY(wait(service().putPartialConnection(tree)).ok());
        QVERIFY(wait(service().putPartialConnection(tree)).ok());
        QCOMPARE(*ObjectStores::find("space-a")->count("PartialConnectionModelCollection"), 1);
        const PartialConnectionModel model = **service().getPartialConnectionTree("pv");
        QCOMPARE(*model.id, QString("t"));
        QCOMPARE(model.partialConnections->size(), 1);
        QVERIFY(!model.root);
        QVERIFY(!*service().getPartialConnectionTree("other"));
    }

    void singleRecordPuts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("pelm");
        QTest::addColumn<bool>("gated");  // waits for the organisation's or the server's offline permission
        QTest::addColumn<bool>("perId");  // a put replaces the record with its id, not the whole collection
        QTest::newRow("user") << "user" << false << false << false;
        QTest::newRow("system settings") << "system settings" << false << true << false;
        QTest::newRow("user entity") << "user entity" << true << false << true;
        QTest::newRow("account info") << "account info" << true << false << true;
        QTest::newRow("login access") << "login access" << true << true << false;
        QTest::newRow("data source settings") << "data source settings" << true << true << false;
        QTest::newRow("connection tree") << "connection tree" << true << true << true;
    }
    void singleRecordPuts()
    {
        QFETCH(QString, kind);
        QFETCH(bool, pelm);
        QFETCH(bool, gated);
        QFETCH(bool, perId);
        const SingleRecord& record = singleRecords()[kind];
        m_isPelm = pelm;
        auto stored = [&] { return *ObjectStores::find("space-a")->count(record.collection); };
        // Refused offline permission: a gated kind stores nothing and says so.
        allowCloud(false);
        allowServer(0);
        QCOMPARE(record.put(service(), "a").ok(), !gated);
        QCOMPARE(stored(), gated ? 0 : 1);
        // Allowed: a put replaces the kind's record (or the one with the same id).
        allowCloud(true);
        allowServer(3);
        const auto first = record.put(service(), "a");
        QVERIFY2(first.ok(), why(first).constData());
        QVERIFY(record.put(service(), "bb").ok());
        QVERIFY(record.put(service(), "bb").ok());
        QCOMPARE(stored(), perId ? 2 : 1);
    }

    void searchFindsNamesLikeTheRecordSearch()
    {
        allowCloud(true);
        QVERIFY(wait(service().putEntries("v1", {entry("1", QString::fromUtf8("Élan")), entry("2", "Elan"),
                                                 entry("3", "Other")})).ok());
        auto found = service().searchEntriesByName("ELAN");
        QVERIFY2(found.ok(), why(found).constData());
        QCOMPARE(ids(**found), QStringList({"1", "2"}));
        QCOMPARE(ids(**service().searchEntriesByName(QString::fromUtf8("élan"))), QStringList({"1"}));
        QCOMPARE(ids(**service().searchEntriesByName("la", QString("v1"))), QStringList({"1", "2"}));
        QVERIFY((*service().searchEntriesByName("la", QString("v2")))->isEmpty());
    }

    void hitsThenTheEntriesShown()
    {
        m_isPelm = true;
        allowServer(3);
        QVERIFY(wait(service().putEntries("v1", {entry("1", QString::fromUtf8("Élan")), entry("2", "Other")})).ok());
        QVERIFY(wait(service().putEntries("v2", {entry("3", "Plane")})).ok());
        auto hits = service().searchEntryHits("LAN");
        QVERIFY2(hits.ok(), why(hits).constData());
        QCOMPARE((*hits)->size(), 2);
        QCOMPARE((*hits)->at(0).entryId, QString("1"));
        QCOMPARE((*hits)->at(0).vaultId, QString("v1"));
        QCOMPARE((*hits)->at(0).name, QString::fromUtf8("Élan"));
        QCOMPARE((*hits)->at(1).vaultId, QString("v2"));
        QCOMPARE((*service().searchEntryHits("lan", QString("v2")))->entryIds(), QStringList({"3"}));
        // The entries of the hits shown, whole and opened; ids not cached are left out.
        auto shown = service().getEntriesFromIds({"3", "gone", "1"});
        QVERIFY2(shown.ok(), why(shown).constData());
        QCOMPARE(ids(**shown), QStringList({"1", "3"}));
        QCOMPARE(*(*shown)->first().data, QString("payload of 1"));
        QCOMPARE(*(*shown)->first().isarVaultId, QString("v1"));
        QVERIFY((*service().getEntriesFromIds({}))->isEmpty());
        select("space-none");
        QVERIFY(!*service().searchEntryHits("lan"));
        QVERIFY(!*service().getEntriesFromIds({"1"}));
    }

    void largeVaultComesBackWholeAndInOrder()
    {
        allowCloud(true);
        // Several thousand entries are decoded in parts; they come back as one list in key order.
        QList<Entry> many;
        QStringList expected;
        for (int i = 0; i < 5000; ++i) {
            many.append(entry(QStringLiteral("e%1").arg(i, 5, 10, QLatin1Char('0'))));
            expected.append(many.last().id.value());
        }
        QVERIFY(wait(service().putEntries("v1", many)).ok());
        QVERIFY(wait(service().putEntries("v2", {entry("other")})).ok());
        auto read = service().getEntriesFromVaultId("v1");
        QVERIFY2(read.ok(), why(read).constData());
        QCOMPARE(ids(**read), expected);
        QCOMPARE(*(*read)->at(4321).data, QString("payload of e04321"));
        QCOMPARE((*service().getAllEntries())->size(), 5001);
        QCOMPARE((*service().searchEntriesByName("e0"))->size(), 5000);
        // One damaged row far into the vault fails the whole read, with the row named.
        const auto damaged = ObjectStores::find("space-a")->findFirst("Entry", {{"entryId", QString("e04000")}});
        const std::int64_t key = (*damaged)->isarId;
        QVERIFY(rawDb(ObjectStores::filePath("space-a"))->execute("UPDATE \"Entry\" SET json = '[1' WHERE isarId = ?", {qlonglong(key)}).ok());
        auto failed = service().getEntriesFromVaultId("v1");
        QVERIFY(!failed.ok());
        QVERIFY2(failed.error().message.contains(QStringLiteral("Cached Entry %1 cannot be read").arg(key)),
                 qPrintable(failed.error().message));
        QVERIFY(service().getEntriesFromVaultId("v2").ok());
    }

    void notOpenReadsNothingAndWritesFail()
    {
        select("space-none");
        QVERIFY(!*service().getAllEntries());
        QVERIFY(!*service().getAllVaults());
        QVERIFY(!*service().getUser());
        allowCloud(true);
        QVERIFY(!wait(service().putEntries("v", {entry("a")})).ok());
        QVERIFY(!wait(service().putVault(vault("v"))).ok());
        QVERIFY(!service().putUser(*m_cloudUser).ok());
        QVERIFY(!wait(service().putSystemSettings(SystemSettings())).ok());
        QVERIFY(!service().putRecentlyViewedVault(RecentlyViewedVault()).ok());
        // Removing from a cache that is not open leaves nothing behind either way.
        QVERIFY(service().deleteEntryByIdAndVaultId("v", "a").ok());
    }

    void badStoreFileIsRefusedAndKept_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("text file") << "not-a-database.db";
        QTest::newRow("other program's database") << "foreign.db";
    }
    void badStoreFileIsRefusedAndKept()
    {
        QFETCH(QString, fixture);
        const QString path = ObjectStores::filePath("broken");
        QVERIFY(copyFixture(fixture, path));
        const QByteArray before = fileHash(path);
        auto opened = service().openBusinessInstance(QString("broken"));
        QVERIFY(!opened.ok());
        QCOMPARE(countInLog("Cannot open the offline cache broken"), 1);
        QCOMPARE(fileHash(path), before);
        select("broken");
        QVERIFY(!*service().getAllEntries());
        // The other spaces' caches keep working.
        allowCloud(true);
        QVERIFY(wait(service().forSpace("space-b").putEntries("v", {entry("a")})).ok());
        QCOMPARE((*service().forSpace("space-b").getAllEntries())->size(), 1);
    }

    void openTwiceAndBadNamesFail()
    {
        QVERIFY(!service().openBusinessInstance(QString("space-a")).ok());
        QVERIFY(!service().openBusinessInstance(QString("../escape")).ok());
        QVERIFY(!service().openBusinessInstance(QString("..")).ok());
    }
};

KORVANE_TEST_MAIN(TestLocalDatabase)
#include "tst_localdatabase.moc"
