// A server vault's tree in the offline cache: one tree per vault and root id, the offline read's
// root, large trees, failed writes that leave the earlier tree, the offline permission, and the
// secrets that never reach the file.
#include "storage/AppDatabase.h"
#include "storage/LocalDatabaseService.h"
#include "storage/StorageTestUtil.h"
#include "storage/objectstore/ObjectStore.h"
#include "support/TestMain.h"
#include "support/Wait.h"

#include <QDir>
#include <qcoro/qcorotask.h>

using namespace korvane;
using namespace korvane::records;


namespace {

PartialConnectionModelCollection tree(const QString& id, const QString& vault, const QString& name = QStringLiteral("root"))
{
    PartialConnectionModelCollection t;
    t.id = id;
    t.repositoryId = vault;
    t.name = name;
    t.connectionType = ConnectionType::Group;
    PartialConnectionModel child;
    child.id = id + QStringLiteral("-child");
    child.name = QStringLiteral("child");
    child.description = std::nullopt;
    child.customField1Value = QStringLiteral("kept");
    t.partialConnections = QList<PartialConnectionModel>{child};
    return t;
}

QStringList storedIds(ObjectStore& store)
{
    QStringList ids;
    for (const StoredForm& form : *store.findAll(QStringLiteral("PartialConnectionModelCollection")))
        ids.append(*PartialConnectionModelCollection::fromStored(form)->id);
    ids.sort();
    return ids;
}

/// Every byte of the space's cache files, journal and write-ahead log included.
QByteArray cacheBytes(const QString& path)
{
    QByteArray all;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        QFile f(path + suffix);
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

} // namespace

class TestSummaryStore : public QObject {
    Q_OBJECT
    std::unique_ptr<test::IsolatedHome> m_home;
    AppDatabase m_db;
    std::optional<std::int64_t> m_offlineMode;

    LocalDatabaseService service()
    {
        LocalDatabaseService::Hooks hooks;
        hooks.isPelm = [] { return true; };
        hooks.currentServerUser = [this](QString) -> QCoro::Task<std::optional<UserEntity>> {
            UserEntity u;
            u.id = QStringLiteral("server-user");
            if (m_offlineMode) {
                CustomSecurity custom;
                custom.korvaneOfflineMode = *m_offlineMode;
                UserSecurityEntity security;
                security.customSecurityEntity = custom;
                u.userSecurity = security;
            }
            co_return std::optional<UserEntity>(u);
        };
        return LocalDatabaseService(hooks).forSpace(QStringLiteral("space-p"));
    }
    ObjectStore& store() { return *ObjectStores::find(QStringLiteral("space-p")); }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<test::IsolatedHome>();
        m_offlineMode.reset();
        QVERIFY(service().openBusinessInstance(QStringLiteral("space-p")).ok());
    }
    void cleanup()
    {
        ObjectStores::closeAll();
        m_home.reset();
    }

    // A put replaces the stored tree of the same root id and any tree of the same vault, so the
    // offline read never finds a stale one.
    void onePerVaultAndRoot_data()
    {
        QTest::addColumn<QString>("secondId");
        QTest::addColumn<QString>("secondVault");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("same root, same vault") << "t1" << "v1" << QStringList{"t1"};
        QTest::newRow("same root, other vault") << "t1" << "v2" << QStringList{"t1"};
        QTest::newRow("other root, same vault") << "t2" << "v1" << QStringList{"t2"};
        QTest::newRow("other root, other vault") << "t2" << "v2" << QStringList{"t1", "t2"};
    }
    void onePerVaultAndRoot()
    {
        QFETCH(QString, secondId);
        QFETCH(QString, secondVault);
        QFETCH(QStringList, stored);
        QVERIFY(test::waitFor(service().putPartialConnection(tree("t1", "v1"))).ok());
        QVERIFY(test::waitFor(service().putPartialConnection(tree(secondId, secondVault, "second"))).ok());
        QCOMPARE(storedIds(store()), stored);
        QCOMPARE(*(*service().getPartialConnectionTree(secondVault))->name, QStringLiteral("second"));
    }

    // The offline root carries what identifies it and the node's own defaults elsewhere; its
    // children keep what was stored for them.
    void offlineRoot()
    {
        PartialConnectionModelCollection t = tree("t1", "v1");
        t.description = QStringLiteral("not taken");
        t.sortPriority = 9;
        QVERIFY(test::waitFor(service().putPartialConnection(t)).ok());
        const auto root = **service().getPartialConnectionTree("v1");
        QCOMPARE(root.connectionType, ConnectionType::Group);
        QCOMPARE(*root.id, QStringLiteral("t1"));
        QCOMPARE(*root.repositoryId, QStringLiteral("v1"));
        QCOMPARE(root.description, std::optional<QString>(QString()));
        QCOMPARE(root.sortPriority, std::optional<std::int64_t>(0));
        QCOMPARE(root.resolvedTemporaryAccessMode, TemporaryAccessMode::Denied);
        QVERIFY(!root.root);
        const PartialConnectionModel& child = root.partialConnections->at(0);
        QCOMPARE(child.description, std::optional<QString>());
        QCOMPARE(*child.customField1Value, QStringLiteral("kept"));
        QVERIFY(!*service().getPartialConnectionTree("v9"));
    }

    // Large icons make large trees: one past 16 MiB is stored and read back whole.
    void largeTree()
    {
        PartialConnectionModelCollection t = tree("t1", "v1");
        const QString image(17 * 1024 * 1024, QLatin1Char('A'));
        (*t.partialConnections)[0].image = image;
        QVERIFY(test::waitFor(service().putPartialConnection(t)).ok());
        const auto root = **service().getPartialConnectionTree("v1");
        QCOMPARE(root.partialConnections->at(0).image->size(), image.size());
        QVERIFY(*root.partialConnections->at(0).image == image);
    }

    // A put that fails part-way (here the insert, after the earlier tree was deleted) is logged
    // and leaves the earlier tree as it was; the store stays usable.
    void failedPutKeepsTheEarlierTree()
    {
        QVERIFY(test::waitFor(service().putPartialConnection(tree("t1", "v1", "earlier"))).ok());
        auto raw = test::rawDb(store().path());
        QVERIFY(raw->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PartialConnectionModelCollection "
                                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"))
                    .ok());
        raw.reset();
        const auto failed = test::waitFor(service().putPartialConnection(tree("t1", "v1", "later")));
        QVERIFY(!failed.ok());
        QVERIFY(test::logText().contains(QStringLiteral("Error saving the offline tree t1")));
        QCOMPARE(*(*service().getPartialConnectionTree("v1"))->name, QStringLiteral("earlier"));
        QVERIFY(test::rawDb(store().path())->execute(QStringLiteral("DROP TRIGGER refuse")).ok());
        QVERIFY(test::waitFor(service().putPartialConnection(tree("t1", "v1", "later"))).ok());
        QCOMPARE(*(*service().getPartialConnectionTree("v1"))->name, QStringLiteral("later"));
    }

    // A user whose offline mode is 0 keeps no tree: nothing is written, the earlier tree stays.
    void offlineModeZeroWritesNothing()
    {
        QVERIFY(test::waitFor(service().putPartialConnection(tree("t1", "v1", "earlier"))).ok());
        m_offlineMode = 0;
        QVERIFY(!test::waitFor(service().putPartialConnection(tree("t1", "v1", "later"))).ok());
        QCOMPARE(*(*service().getPartialConnectionTree("v1"))->name, QStringLiteral("earlier"));
        QVERIFY(!test::logText().contains(QStringLiteral("Error saving the offline tree")));
    }

    // The password and the sensitive custom values reach no byte of the cache, at any depth.
    void secretsNeverReachTheFile()
    {
        PartialConnectionModelCollection t = tree("t1", "v1");
        t.password = QStringLiteral("root-pass-1f3a");
        t.customField2ValueSensitive = QStringLiteral("root-sens-77b2");
        PartialConnectionModel& child = (*t.partialConnections)[0];
        child.password = QStringLiteral("child-pass-9c1d");
        child.customField4ValueSensitive = QStringLiteral("child-sens-40ee");
        QVERIFY(test::waitFor(service().putPartialConnection(t)).ok());
        const QByteArray bytes = cacheBytes(store().path());
        QVERIFY(bytes.contains("kept"));
        for (const char* secret : {"root-pass-1f3a", "root-sens-77b2", "child-pass-9c1d", "child-sens-40ee"})
            QVERIFY2(!bytes.contains(secret), secret);
        const auto root = **service().getPartialConnectionTree("v1");
        QVERIFY(!root.partialConnections->at(0).password);
    }
};

KORVANE_TEST_MAIN(TestSummaryStore)
#include "tst_summarystore.moc"
