// The registry builds the running program's services over temporary stores: the models, the
// offline cache and the sources are wired to each other, not only to their tests.
#include "records/cloud/Entry.h"
#include "records/cloud/User.h"
#include "net/NetContext.h"
#include "records/cloud/Vault.h"
#include "services/AppService.h"
#include "services/DataSource.h"
#include "state/OfflineEntrySearch.h"
#include "state/Services.h"
#include "state/GroupModel.h"
#include "state/NameFilter.h"
#include "state/PermissionSets.h"
#include "state/UsageProfileModel.h"
#include "state/UserModel.h"
#include "state/VaultModel.h"
#include "storage/AppDatabase.h"
#include "storage/AppEnv.h"
#include "storage/LocalDatabaseService.h"
#include "storage/objectstore/ObjectStore.h"
#include "support/ScriptedSource.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

using namespace korvane;
using namespace korvane::records;

class TestRegistry : public QObject {
    Q_OBJECT

    static Entry entry(const QString& id, const QString& name)
    {
        Entry e;
        e.id = id;
        EntryMetaData meta;
        meta.name = name;
        e.metadata = meta;
        return e;
    }

    static Vault vault(const QString& id)
    {
        Vault v;
        v.id = id;
        v.name = id;
        v.type = 1;
        return v;
    }

private Q_SLOTS:
    void cleanup() { ObjectStores::closeAll(); }

    // The cache keeps a Business vault only when the signed-in user may work offline: the gate
    // asks the user model, which asks the Business source.
    void offlineCacheFollowsTheSignedInUser_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("mayWorkOffline");
        QTest::addColumn<bool>("cached");
        QTest::newRow("no user") << false << false << false;
        QTest::newRow("offline forbidden") << true << false << false;
        QTest::newRow("offline allowed") << true << true << true;
    }
    void offlineCacheFollowsTheSignedInUser()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, mayWorkOffline);
        QFETCH(bool, cached);
        QTemporaryDir dir;
        Services services(dir.path());
        auto source = std::make_unique<test::ScriptedSource>(SourceKind::Business);
        if (signedIn) {
            AuthenticatedUser user;
            user.id = "me";
            user.canAccessOffline = mayWorkOffline;
            source->user = user;
        }
        services.dataSources().replace(std::move(source));
        QVERIFY(*services.appDatabase().setSelectedApplicationContext(QString("space"), QString("h"), QString("me"), 2));
        QVERIFY(services.localDatabase().openBusinessInstance(QString("space")).ok());

        (void)korvane::test::waitFor(services.localDatabase().putVault(AnyVault(vault("v1"))));
        const auto stored = services.localDatabase().getAllCloudVaults();
        QVERIFY(stored.ok());
        QCOMPARE(stored->value_or(QList<Vault>()).size(), cached ? 1 : 0);
    }

    // The registry's offline search reads the selected space's cache, and says so when there is
    // none.
    void offlineSearchFollowsTheSelectedSpace()
    {
        QTemporaryDir dir;
        Services services(dir.path());
        auto source = std::make_unique<test::ScriptedSource>(SourceKind::Business);
        AuthenticatedUser user;
        user.id = "me";
        user.canAccessOffline = true;
        source->user = user;
        services.dataSources().replace(std::move(source));
        QVERIFY(!korvane::test::waitFor(services.offlineSearch().search(QString("a"))).ok());

        QVERIFY(*services.appDatabase().setSelectedApplicationContext(QString("space"), QString("h"), QString("me"), 2));
        QVERIFY(services.localDatabase().openBusinessInstance(QString("space")).ok());
        QVERIFY(korvane::test::waitFor(services.localDatabase().putEntries(QString("v1"), {entry("e1", QString::fromUtf8("Élan")),
                                                                                           entry("e2", "Other")}))
                    .ok());
        const auto hits = korvane::test::waitFor(services.offlineSearch().search(QString("lan")));
        QVERIFY(hits.ok() && *hits);
        QCOMPARE((*hits)->entryIds(), QStringList({"e1"}));
    }

    // The current source follows the kind of space the selection opened.
    void currentSourceFollowsTheSpace()
    {
        QTemporaryDir dir;
        Services services(dir.path());
        DataSources& sources = services.dataSources();
        QCOMPARE(sources.current().kind(), SourceKind::Business);
        services.appService().isPelm = true;
        QCOMPARE(sources.current().kind(), SourceKind::Server);
        QVERIFY(sources.current().capabilities().serverFeatures);
        services.appService().isPelm = false;
        services.appService().isPersonalAccount = true;
        QCOMPARE(sources.current().kind(), SourceKind::Personal);
    }

    // A source that is not built yet answers nothing: no vaults, no user, no right.
    void standInSourcesFailClosed()
    {
        QTemporaryDir dir;
        Services services(dir.path());
        DataSource& business = services.dataSources().business();
        QVERIFY(korvane::test::waitFor(business.getAllVaults()).isEmpty());
        QVERIFY(!korvane::test::waitFor(business.currentUser(std::nullopt, true)));
        QVERIFY(!business.canViewVault(AuthenticatedUser(), vault("v")));
        QVERIFY(!korvane::test::waitFor(business.loadVault(QString("v"))).ok());
        QVERIFY(korvane::test::waitFor(services.vaultModel().getSelectorVaults(true)).isEmpty());
    }

    // Each registry reads its own deployment settings: what one run's services are pointed at
    // never reaches the services of another registry, made before or after it.
    void registriesKeepTheirOwnSettings()
    {
        QTemporaryDir firstDir;
        QTemporaryDir secondDir;
        Services first(firstDir.path());
        first.env().set(QStringLiteral("PROD_OIDC_URL"), QStringLiteral("id.first.test"));
        first.env().set(QStringLiteral("PROD_PERSONAL_ORIGIN"), QStringLiteral("personal.first.test"));
        Services second(secondDir.path());
        QVERIFY(second.net().configuredIdentityHost() != QStringLiteral("id.first.test"));
        second.env().set(QStringLiteral("PROD_OIDC_URL"), QStringLiteral("id.second.test"));

        QCOMPARE(first.net().configuredIdentityHost(), QStringLiteral("id.first.test"));
        QCOMPARE(second.net().configuredIdentityHost(), QStringLiteral("id.second.test"));
        QVERIFY(first.appDatabase().personalServiceHosts().contains(QStringLiteral("personal.first.test")));
        QVERIFY(!second.appDatabase().personalServiceHosts().contains(QStringLiteral("personal.first.test")));
    }
};

KORVANE_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
