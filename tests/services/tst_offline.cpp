#include "records/local/Options.h"
#include "storage/AppDatabase.h"
#include "storage/PreferenceService.h"
#include "storage/StorageTestUtil.h"
#include "platform/ConnectivityService.h"
#include "storage/KeyValueBoxes.h"
#include "services/AppService.h"
#include "services/OfflineNotifier.h"
#include "services/SyncVaultService.h"
#include "support/ScriptedSource.h"
#include "support/TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <qcoro/qcorotask.h>

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

namespace {
template <typename T>
void run(QCoro::Task<T> task)
{
    QCoro::waitFor(task);
}
} // namespace

using Sources = test::ScriptedSources;

class TestOffline : public QObject {
    Q_OBJECT
    std::unique_ptr<IsolatedHome> m_home;
    std::unique_ptr<AppDatabase> m_db;
    std::unique_ptr<PreferenceService> m_prefs;
    QStringList m_refreshed;
    int m_reloads = 0;
    bool m_connected = true;

    ConnectivityService m_connectivity;

    std::unique_ptr<OfflineNotifier> notifier()
    {
        m_connectivity.setSourceForTesting([this] { return m_connected ? ConnectivityResult::wifi : ConnectivityResult::none; });
        auto made = std::make_unique<OfflineNotifier>(*m_db, *m_prefs, m_connectivity, [this](QString id) -> QCoro::Task<void> {
            m_refreshed.append(id);
            co_return;
        });
        connect(made.get(), &OfflineNotifier::reloadWindowRequested, this, [this] { ++m_reloads; });
        return made;
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<IsolatedHome>();
        m_db = std::make_unique<AppDatabase>();
        m_prefs = std::make_unique<PreferenceService>();
        m_refreshed.clear();
        m_reloads = 0;
        m_connected = true;
        QVERIFY(*m_db->setSelectedApplicationContext(QString("space-1"), QString("h"), QString("u"), 2));
    }
    void cleanup()
    {
        m_connectivity.setSourceForTesting({});
        m_prefs.reset();
        m_db.reset();
        m_home.reset();
    }

    // ---- option records ----

    void lockingOptionsFromEmptyObject()
    {
        const LockingOptions o = *LockingOptions::fromJson("{}");
        QVERIFY(!o.appIsLocked && !o.useBiometric && !o.lockWhenInactive);
        QCOMPARE(o.lockWhenInactiveTimestamp, 0);
        const QJsonObject back = QJsonDocument::fromJson(o.toJson()).object();
        QCOMPARE(back.size(), 11);
        QCOMPARE(back.value("usePIN"), QJsonValue(false));
        QVERIFY(!LockingOptions::fromJson(R"({"usePIN": 1})").ok());
        QVERIFY(!LockingOptions::fromJson(R"({"selectedPauseTime": "5"})").ok());
        QVERIFY(LockingOptions::fromJson(R"({"usePIN": null, "selectedPauseTime": null})").ok());
    }

    void showcaseHintsDefaultToShown()
    {
        const ShowcaseOptions o = *ShowcaseOptions::fromJson(R"({"show_business": false})");
        QVERIFY(!o.showBusiness);
        QVERIFY(o.showStartupMenu && o.showMenuAddSpace && o.showAuthenticator && o.showEnlargePassword &&
                o.showVaultSelector && o.showPelmVaultSelector && o.showPersonal && o.showPelm);
        QVERIFY(o.toJson().startsWith(R"({"show_startup_menu":true,"show_menu_addSpace":true,"show_business":false)"));
    }

    void autofillOptionsNeedTheirKeys()
    {
        QVERIFY(!AutofillOptions::readStored(R"({"autofillEnabled": {}, "autofillSyncing": {}})").ok());
        QVERIFY(!AutofillOptions::readStored(R"({"autofillEnabled": {"a": 1}, "autofillSyncing": {}, "disabledVaultsId": []})").ok());
        QVERIFY(!AutofillOptions::readStored(R"({"autofillEnabled": {}, "autofillSyncing": {}, "disabledVaultsId": [{"a": [1]}]})").ok());
        AutofillOptions o = *AutofillOptions::readStored(
            R"({"autofillEnabled": {"a": true, "b": false}, "autofillSyncing": {"a": false}, "disabledVaultsId": [{"a": ["v1", "v2"]}, {"b": ["v3"]}]})");
        QVERIFY(!o.vaultSyncing);
        QVERIFY(o.toJson().contains(R"("vaultSyncing":null)"));
        QCOMPARE(o.disabledVaults("a"), QStringList({"v1", "v2"}));
        o.removeSpace("a");
        QVERIFY(!o.autofillEnabled->contains("a"));
        QCOMPARE(o.disabledVaultsId->size(), 1);
        QCOMPARE(AutofillOptions::empty().toJson(),
                 QByteArray(R"({"autofillEnabled":{},"autofillSyncing":{},"vaultSyncing":[],"disabledVaultsId":[]})"));
    }

    void pelmSearchOptionsWriteAllFour()
    {
        PelmSearchOptions o;
        o.includePam = true;
        QCOMPARE(o.toJson(), QByteArray(R"({"includeUsername":false,"includeUrl":false,"includePam":true,"includeDescription":false})"));
    }

    // ---- offline state ----

    void storedChoiceWithoutKeyIsNotForced()
    {
        QVERIFY(m_prefs->setPlainValue("offlineOptions", QString("{}")));
        QVERIFY(!OfflineNotifier::getOfflineOptions(*m_prefs).forceOffline);
        QVERIFY(m_prefs->setPlainValue("offlineOptions", QString("not json")));
        QVERIFY(!OfflineNotifier::getOfflineOptions(*m_prefs).forceOffline);
    }

    void forcedOfflineIgnoresTheNetwork()
    {
        auto owned = notifier();
        OfflineNotifier& notifier = *owned;
        QSignalSpy changed(&notifier, &OfflineNotifier::changed);
        run(notifier.setForceOffline(true));
        QCOMPARE(changed.count(), 1);
        QVERIFY(notifier.isOffline());
        QVERIFY(m_refreshed.isEmpty());
        QVERIFY(OfflineNotifier::getOfflineOptions(*m_prefs).forceOffline);
        // A connection appears: nothing changes and nobody is told.
        run(notifier.setIsOffline(false));
        QVERIFY(notifier.isOffline());
        QCOMPARE(changed.count(), 1);
    }

    void goingOnlineRefreshesTheSelectedSpaceFirst()
    {
        auto owned = notifier();
        OfflineNotifier& notifier = *owned;
        run(notifier.setForceOffline(true));
        QStringList seenAtSignal;
        connect(&notifier, &OfflineNotifier::changed, this, [&] { seenAtSignal = m_refreshed; });
        run(notifier.setForceOffline(false));
        QCOMPARE(seenAtSignal, QStringList({"space-1"}));
        QCOMPARE(m_prefs->plainValue("offlineOptions").toString(), QString(R"({"forceOffline":false})"));
        notifier.reloadOffline();
        QCOMPARE(m_reloads, 1);
        m_connected = false;
        notifier.reloadOffline();
        QCOMPARE(m_reloads, 1);
    }

    void followsTheNetwork()
    {
        auto owned = notifier();
        OfflineNotifier& notifier = *owned;
        run(notifier.setIsOffline(true));
        QVERIFY(notifier.isOffline());
        QVERIFY(m_refreshed.isEmpty());
        run(notifier.setIsOffline(false));
        QVERIFY(!notifier.isOffline());
        QCOMPARE(m_refreshed, QStringList({"space-1"}));
    }

    void anyConnectionCounts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("connected");
        QTest::newRow("wifi") << int(ConnectivityResult::wifi) << true;
        QTest::newRow("mobile") << int(ConnectivityResult::mobile) << true;
        QTest::newRow("cable only") << int(ConnectivityResult::ethernet) << true;
        QTest::newRow("vpn") << int(ConnectivityResult::vpn) << true;
        QTest::newRow("other") << int(ConnectivityResult::other) << true;
        QTest::newRow("none") << int(ConnectivityResult::none) << false;
    }
    void anyConnectionCounts()
    {
        QFETCH(int, kind);
        QFETCH(bool, connected);
        auto& service = m_connectivity;
        service.setSourceForTesting([kind] { return ConnectivityResult(kind); });
        QCOMPARE(service.hasConnectivity(), connected);
        QSignalSpy changes(&service, &ConnectivityService::connectivityChanged);
        service.announceForTesting();
        QCOMPARE(changes.count(), 1);
    }

    // ---- synchronisation ----

    void synchronizeDoesNothingOffline()
    {
        auto owned = notifier();
        OfflineNotifier& notifier = *owned;
        run(notifier.setIsOffline(true));
        Sources sources;
        SyncVaultService sync(sources.all, notifier, *m_prefs, *m_db);
        run(sync.synchronize(QString("v")));
        QCOMPARE(sources.business->clears, 0);
        QVERIFY(sources.business->loadedVaults.isEmpty());
    }

    void synchronizeLoadsTheCurrentSource()
    {
        PelmApplication space;
        space.id = "space-1";
        space.serverUrl = "https://s";
        QVERIFY(*m_db->createPelmApplication(space));
        auto owned = notifier();
        OfflineNotifier& notifier = *owned;
        Sources sources;
        sources.business->loadError = sources.server->loadError = QStringLiteral("no answer");
        SyncVaultService sync(sources.all, notifier, *m_prefs, *m_db);
        run(sync.synchronize(QString("v")));
        QCOMPARE(sources.business->loadedVaults, QStringList({"v"}));
        QVERIFY(sources.server->loadedVaults.isEmpty());
        QCOMPARE(countInLog("Error in synchronize business: no answer"), 1);
        sources.app.isPelm = true;
        run(sync.synchronize(QString("v")));
        QCOMPARE(sources.server->loadedVaults, QStringList({"v"}));
        QCOMPARE(countInLog("Error in synchronize pelm: no answer"), 1);
    }

    void personalSynchronisationFillsTheUsersBox()
    {
        QVERIFY(m_prefs->setValue(QString("isPersonal"), true));
        QVERIFY(m_prefs->setValue(QString("authUserId"), QString("user-9")));
        auto owned = notifier();
        OfflineNotifier& notifier = *owned;
        Sources sources;
        sources.personal->entries = QJsonArray{QJsonObject{{"id", 1}, {"data", "sealed"}}};
        sources.personal->favorites = R"([{"name":"Fav"}])";
        SyncVaultService sync(sources.all, notifier, *m_prefs, *m_db, {}, Clock{[] { return std::int64_t(1700000000000000); }});
        run(sync.synchronize(std::nullopt));
        const KeyValueBox box("user-9-personal");
        QVERIFY(box.get("null-sync-time")->isString());
        QCOMPARE(box.get("favorites")->toString(), QString(R"([{"name":"Fav"}])"));
        QCOMPARE(box.get("null-entries")->toArray().size(), 1);
    }

    void boxNamesStayInTheirFolder()
    {
        QVERIFY(!KeyValueBox("../escape").put("k", 1).ok());
        QVERIFY(!KeyValueBox("").get("k").ok());
        QVERIFY(KeyValueBox("fine-settings").put("k", 1).ok());
        QCOMPARE(KeyValueBox("fine-settings").get("k")->toInt(), 1);
    }
};

KORVANE_TEST_MAIN(TestOffline)
#include "tst_offline.moc"
