#include "storage/AppDatabase.h"
#include "storage/LocalDatabaseService.h"
#include "storage/PreferenceService.h"
#include "storage/StorageTestUtil.h"
#include "state/ModelHelper.h"
#include "state/AppModel.h"
#include "state/DashboardEntryType.h"
#include "state/TrayQuickAccessModel.h"
#include "state/GroupModel.h"
#include "state/NameFilter.h"
#include "state/PermissionSets.h"
#include "state/UsageProfileModel.h"
#include "state/UserModel.h"
#include "state/VaultModel.h"
#include "storage/objectstore/ObjectStore.h"
#include "storage/KeyValueBoxes.h"
#include "platform/ConnectivityService.h"
#include "services/OfflineNotifier.h"
#include "support/ScriptedSource.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <qcoro/qcorotask.h>

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

namespace {
Vault vault(const QString& id, const QString& name, std::int64_t type = 1, std::int64_t state = 0, bool downloaded = false)
{
    Vault v;
    v.id = id;
    v.name = name;
    v.type = type;
    v.state = state;
    v.offlineEntriesLoaded = downloaded;
    return v;
}

QStringList names(const QList<Vault>& vaults)
{
    QStringList out;
    for (const auto& v : vaults)
        out.append(v.name);
    return out;
}

User user(const QString& id, std::optional<QString> name, std::int64_t type = 0)
{
    User u;
    u.id = id;
    u.name = name;
    u.userType = type;
    return u;
}
} // namespace

class TestModels : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<AppDatabase> m_db;
    std::unique_ptr<PreferenceService> m_prefs;
    ConnectivityService m_connectivity;
    std::unique_ptr<OfflineNotifier> m_offline;
    std::unique_ptr<ScriptedSources> m_sources;
    std::unique_ptr<LocalDatabaseService> m_cache;
    std::unique_ptr<UsageProfileModel> m_profiles;
    std::unique_ptr<UserModel> m_users;

    LocalDatabaseService cache()
    {
        LocalDatabaseService::Hooks h;
        h.currentCloudUser = []() -> QCoro::Task<std::optional<AuthenticatedUser>> {
            AuthenticatedUser u;
            u.canAccessOffline = true;
            co_return u;
        };
        return LocalDatabaseService(h);
    }

    ScriptedSource& business() { return *m_sources->business; }

    std::unique_ptr<VaultModel> vaultModel()
    {
        return std::make_unique<VaultModel>(m_sources->all, *m_users, *m_prefs, *m_offline, *m_cache, QString(),
                                            Clock{[] { return std::int64_t(1700000000000000); }});
    }

    std::unique_ptr<UserModel> userModel(UsageProfileModel& profiles)
    {
        return std::make_unique<UserModel>(m_sources->all, *m_offline, profiles, *m_cache);
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<IsolatedHome>();
        m_db = std::make_unique<AppDatabase>();
        m_prefs = std::make_unique<PreferenceService>();
        m_offline = std::make_unique<OfflineNotifier>(*m_db, *m_prefs, m_connectivity);
        m_sources = std::make_unique<ScriptedSources>();
        m_cache = std::make_unique<LocalDatabaseService>(cache());
        m_profiles = std::make_unique<UsageProfileModel>();
        m_users = userModel(*m_profiles);
        AuthenticatedUser u;
        u.id = "me";
        u.vaultId = "own";
        business().user = u;
        QVERIFY(ObjectStores::open("space").ok());
        QVERIFY(*m_db->setSelectedApplicationContext(QString("space"), QString("h"), QString("me"), 2));
    }
    void cleanup()
    {
        ObjectStores::closeAll();
        m_users.reset();
        m_profiles.reset();
        m_cache.reset();
        m_sources.reset();
        m_offline.reset();
        m_prefs.reset();
        m_db.reset();
        m_home.reset();
    }

    // ---- vaults ----

    void personalEditionHasOneVault()
    {
        QVERIFY(m_prefs->setValue(QString("isPersonal"), true));
        auto model = vaultModel();
        const auto answer = wait(model->getSelectorVaults());
        QCOMPARE(answer.size(), 1);
        QCOMPARE(*answer.first().id, QString("0"));
        QCOMPARE(answer.first().name, QString("Personal"));
        QCOMPARE(*model->currentVault()->id, QString("0"));
    }

    void pelmSourceOffersNone()
    {
        m_sources->app.isPelm = true;
        auto model = vaultModel();
        QSignalSpy changed(model.get(), &VaultModel::changed);
        QVERIFY(wait(model->getSelectorVaults(true)).isEmpty());
        QCOMPARE(changed.count(), 0);
    }

    void onlineSelectorOrder()
    {
        business().vaults = {vault("e2", "Ember"), vault("sys", "Sys", 3), vault("off", "Off", 1, 1), vault("e1", "Echo"),
                          vault("own", "Zz mine", 0), vault("e3", QString::fromUtf8("Élan"))};
        auto model = vaultModel();
        const auto answer = wait(model->getSelectorVaults(true));
        QCOMPARE(names(answer), QStringList({"Zz mine", "Echo", QString::fromUtf8("Élan"), "Ember"}));
        // Written to the cache for the next offline start.
        QTRY_COMPARE((*cache().getAllCloudVaults())->size(), 4);
    }

    void offlineSelectorOrder()
    {
        QVERIFY(wait(cache().putVaults({AnyVault(vault("a", "Alpha")), AnyVault(vault("z", "Zulu", 1, 0, true)),
                                        AnyVault(vault("own", "Mine", 0))})).ok());
        Vault zulu = vault("z", "Zulu");
        QVERIFY(wait(cache().putEntries("z", {})).ok()); // downloaded
        korvane::test::waitFor(m_offline->setIsOffline(true));
        auto model = vaultModel();
        QCOMPARE(names(wait(model->getSelectorVaults())), QStringList({"Mine", "Zulu", "Alpha"}));
    }

    void emptyCacheAsksTheServiceOnce()
    {
        business().vaults = {vault("b", "Beta")};
        auto model = vaultModel();
        QCOMPARE(names(wait(model->getSelectorVaults(false, true, true))), QStringList({"Beta", "System Vault"}));
    }

    void getAllKeepsUsableVaults()
    {
        business().vaults = {vault("x", "X", 1, 1), vault("y", "Y", 3, 0), vault("b", "b"), vault("a", "A")};
        auto model = vaultModel();
        QCOMPARE(names(wait(model->getAll())), QStringList({"A", "b", "Y"}));
        QCOMPARE(*model->currentVault()->id, QString("a"));
        model->setCurrentVault(vault("b", "b"));
        QCOMPARE(*model->currentVault()->id, QString("b"));
        auto empty = vaultModel();
        QVERIFY(!empty->currentVault());
    }

    void recentlyViewedKeepsTen()
    {
        auto model = vaultModel();
        for (int i = 0; i < 10; ++i) {
            RecentlyViewedVault v;
            v.id = QString("v%1").arg(i);
            v.recentlyViewedDate = DateTime::fromUtcMicros(1000 + i);
            QVERIFY(cache().putRecentlyViewedVault(v).ok());
        }
        model->addToRecentlyView("me", "new");
        auto stored = *cache().getRecentlyViewedVaults();
        QCOMPARE(stored->size(), 10);
        for (const auto& v : *stored)
            QVERIFY(*v.id != "v0"); // the oldest went
        // An older list in the user's box is moved in (and emptied); one view is dropped per call.
        QVERIFY(KeyValueBox("me-settings").put("vaults-recently-viewed", QJsonArray{"old1", "old2"}).ok());
        model->addToRecentlyView("me", "newer");
        QCOMPARE((*cache().getRecentlyViewedVaults())->size(), 12);
        QCOMPARE(KeyValueBox("me-settings").get("vaults-recently-viewed")->toArray().size(), 0);
    }

    // ---- users ----

    void currentUserAndProfiles()
    {
        UsageProfileModel profiles;
        QSignalSpy rebuilt(&profiles, &UsageProfileModel::rebuild);
        const auto withProfile = [](std::int64_t profile) {
            AuthenticatedUser u;
            u.id = "me";
            UserSettings settings;
            settings.usageProfile = profile;
            u.settings = settings;
            return u;
        };
        business().user = withProfile(1);
        auto owned = userModel(profiles);
        UserModel& model = *owned;
        QVERIFY(wait(model.getCurrentUser()));
        QCOMPARE(profiles.currentProfile()->kind(), UsageProfile::ITProfessional);
        QVERIFY(wait(model.getCurrentUser())); // known: no request
        QCOMPARE(business().userRequests, 1);
        QVERIFY(*cache().getUser()); // online: cached
        business().user = withProfile(2);
        QVERIFY(wait(model.getCurrentUser({}, true)));
        QCOMPARE(profiles.currentProfile()->kind(), UsageProfile::BusinessUser);
        QCOMPARE(profiles.currentProfile()->flags().dashboardEnabled, std::optional(false));
        const int applied = rebuilt.count();
        QVERIFY(wait(model.getCurrentUser({}, true)));
        QCOMPARE(rebuilt.count(), applied); // the same profile is not applied again
        QCOMPARE(*model.currentUserId(), QString("me"));
    }

    void offlineUserIsNotWrittenBack()
    {
        UsageProfileModel profiles;
        korvane::test::waitFor(m_offline->setIsOffline(true));
        auto owned = userModel(profiles);
        UserModel& model = *owned;
        QVERIFY(wait(model.getCurrentUser()));
        QVERIFY(!*cache().getUser());
    }

    void systemProfileWithDefaultUser()
    {
        UsageProfileModel profiles;
        profiles.updateUserprofile(UsageProfile::Default);
        QCOMPARE(profiles.currentProfile()->kind(), UsageProfile::BusinessUser); // no organisation profile yet
        profiles.updateSystemProfile(UsageProfile::BusinessUser);
        QCOMPARE(profiles.currentProfile()->kind(), UsageProfile::ITProfessional);
    }

    // The profile in force after the user's and the organisation's profiles arrive (in the order
    // given), with the flags and the JSON of its kind.
    void profileInForce_data()
    {
        QTest::addColumn<QStringList>("updates"); // "user:<code>" or "system:<code>", in order
        QTest::addColumn<bool>("itProfessional");
        QTest::newRow("user IT professional") << QStringList({"user:1"}) << true;
        QTest::newRow("user business") << QStringList({"user:2", "system:1"}) << false;
        QTest::newRow("user default, no organisation") << QStringList({"user:0"}) << false;
        QTest::newRow("organisation IT professional") << QStringList({"system:1"}) << true;
        QTest::newRow("organisation business") << QStringList({"system:2"}) << false;
        QTest::newRow("organisation default") << QStringList({"system:0"}) << false;
        QTest::newRow("user IT professional, organisation business") << QStringList({"user:1", "system:2"}) << true;
    }
    void profileInForce()
    {
        QFETCH(QStringList, updates);
        QFETCH(bool, itProfessional);
        UsageProfileModel profiles;
        QVERIFY(!profiles.currentProfile());
        QSignalSpy changed(&profiles, &UsageProfileModel::changed);
        for (const QString& update : updates) {
            const auto profile = UsageProfile(update.section(':', 1).toInt());
            if (update.startsWith(QLatin1String("user:")))
                profiles.updateUserprofile(profile);
            else
                profiles.updateSystemProfile(profile);
        }
        QCOMPARE(changed.count(), updates.size());
        const ActiveUsageProfile& current = *profiles.currentProfile();
        QCOMPARE(current.kind(), itProfessional ? UsageProfile::ITProfessional : UsageProfile::BusinessUser);
        const BaseUsageProfile& flags = current.flags();
        for (const std::optional<bool>& flag : {flags.credentialManagementTypeEnabled, flags.sessionTypeEnabled, flags.dashboardEnabled,
                                                flags.entryRawDataEnabled, flags.entryHealthEnabled})
            QCOMPARE(flag, std::optional(itProfessional));
        QCOMPARE(current.toJson(), itProfessional ? ITProfessionalUsageProfile::create().toJson()
                                                  : BusinessUserUsageProfile::create().toJson());
    }

    void userLists()
    {
        UsageProfileModel profiles;
        business().users = {user("1", QString::fromUtf8("Émile")), user("2", QString("adam")), user("3", QString("Bob")),
                            user("4", QString("app z"), 1), user("5", std::nullopt, 1), user("6", QString("app a"), 1)};
        auto owned = userModel(profiles);
        UserModel& model = *owned;
        QStringList n;
        for (const auto& u : wait(model.getAll()))
            n.append(u.name.value_or("-"));
        QCOMPARE(n, QStringList({"-", "adam", "app a", "app z", "Bob", QString::fromUtf8("Émile")}));
        n.clear();
        for (const auto& u : wait(model.getUsers()))
            n.append(*u.name);
        QCOMPARE(n, QStringList({QString::fromUtf8("Émile"), "adam", "Bob"}));
        n.clear();
        for (const auto& u : wait(model.getApplicationUsers()))
            n.append(*u.name);
        QCOMPARE(n, QStringList({"app a", "app z"}));
        QList<User> sorted = {user("1", QString::fromUtf8("Émile")), user("2", QString("adam")), user("3", QString("Bob"))};
        UserModel::sortByName(sorted);
        QCOMPARE(*sorted[0].name, QString("adam"));
        QCOMPARE(*sorted[2].name, QString::fromUtf8("Émile"));
    }

    void creatorNames()
    {
        UsageProfileModel profiles;
        business().users = {user("u1", QString("Ann"))};
        auto owned = userModel(profiles);
        UserModel& model = *owned;
        DecryptedEntry e;
        EntryState state;
        Audit audit;
        audit.modifiedBy = "u1";
        state.lockedAudit = audit;
        state.checkoutAudit = audit;
        e.resolvedState = state;
        QVERIFY(!wait(getLockedCreatorName(e, model))); // not locked
        e.resolvedState->isLockedForEdit = true;
        e.resolvedState->isCheckedOut = true;
        QCOMPARE(*wait(getLockedCreatorName(e, model)), QString("Ann"));
        QCOMPARE(*wait(getCheckoutCreatorName(e, model)), QString("Ann"));
        e.resolvedState->checkoutAudit->modifiedBy = "unknown";
        QVERIFY(!wait(getCheckoutCreatorName(e, model)));
    }

    void filterModes()
    {
        QVERIFY(passesNameFilter(QString(" Alpha "), "alp", "StartsWith"));
        QVERIFY(!passesNameFilter(QString("Alpha"), "x", "Contains"));
        QVERIFY(passesNameFilter(std::nullopt, "x", "NotEqual"));
        QVERIFY(!passesNameFilter(std::nullopt, "x", "Contains"));
        QVERIFY(passesNameFilter(QString("a"), "zzz", "Whatever"));
    }

    void permissionSets()
    {
        QJsonObject role = QJsonDocument::fromJson(VaultPermission().toJson()).object();
        role.insert("viewVault", true);
        role.insert("roleId", "r");
        QVERIFY(PermissionModel::isRestricted(role));
        QVERIFY(!role.contains("roleId"));
        role.insert("manageVault", false);
        QVERIFY(!PermissionModel::isRestricted(role));

        QJsonObject manager = QJsonDocument::fromJson(EntryPermission().toJson()).object();
        const QJsonObject managerSet = EntryPermissionModel::managerPermissions();
        for (auto it = managerSet.begin(); it != managerSet.end(); ++it)
            manager.insert(it.key(), true);
        QVERIFY(EntryPermissionModel::isManager(manager));
        manager.insert("approveCheckout", false);
        QVERIFY(!EntryPermissionModel::isManager(manager));
        QCOMPARE(EntryPermissionModel::managerPermissions().size(), 15);
        QCOMPARE(EntryPermissionModel::readerPermissions().keys(), QStringList({"viewEntries"}));
    }

    // ---- small models ----

    void trayKeepsTheLastVault()
    {
        TrayQuickAccessModel tray;
        Entry e1;
        e1.id = "e1";
        tray.addTrayQuickAccessEntity(vault("a", "A"), {e1});
        tray.addTrayQuickAccessEntity(vault("a", "A"), {});
        QCOMPARE(tray.businessEntities().first().entries->size(), 1);
        tray.addTrayQuickAccessEntity(vault("b", "B"), {});
        QCOMPARE(tray.businessEntities().size(), 1);
        QCOMPARE(*tray.businessEntities().first().vault->id, QString("b"));
        tray.setTrayQuickAccessEntityEntriesToVault(QString("never"), {e1});
        QVERIFY(tray.businessEntities().first().entries->isEmpty());
        PelmVault byString;
        byString.idString = "pv";
        tray.addTrayQuickAccessPelmEntity(byString, {});
        tray.setTrayQuickAccessPelmEntityEntriesToVault(QString("pv"), {e1});
        QCOMPARE(tray.pelmEntities().first().entries->size(), 1);
        QSignalSpy selected(&tray, &TrayQuickAccessModel::entrySelected);
        tray.dispatchSelectEntry(std::nullopt);
        QCOMPARE(selected.count(), 0);
        QTRY_COMPARE(selected.count(), 1);
    }

    void searchRule()
    {
        QVERIFY(ModelHelper::searchInProperty(QString::fromUtf8("Élan"), "ELAN"));
        QVERIFY(!ModelHelper::searchInProperty("Elan", QString::fromUtf8("élan")));
        QVERIFY(ModelHelper::searchInProperty("Mail server", "SERV"));
    }

    void numberMatching()
    {
        AppModel model;
        QSignalSpy changed(&model, &AppModel::changed);
        korvane::test::waitFor(model.setNumberMatchingValue("42"));
        QCOMPARE(changed.count(), 1);
        korvane::test::waitFor(model.setNumberMatchingValue("43", true));
        QCOMPARE(changed.count(), 3);
        QVERIFY(model.showResolvingLoader());
        QCOMPARE(enumTextForm(DashboardEntryType::SessionTool), QString("DashboardEntryType.SessionTool"));
    }
};

KORVANE_TEST_MAIN(TestModels)
#include "tst_models.moc"
