// The server client's requests against the local peer: which answers count, what is logged
// (never a user's data), what fails, the user's id kept in its path segment, and a vault's tree
// with its offline copy.
#include "net/TokenHelper.h"
#include "services/server/PELMService.h"
#include "storage/LocalDatabaseService.h"
#include "storage/db/SqlDatabase.h"
#include "storage/objectstore/ObjectStore.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::records;
using namespace korvane::test;

class TestServerClient : public PeerTest {
    Q_OBJECT

    std::unique_ptr<TokenHelper> m_tokens;
    std::unique_ptr<LocalDatabaseService> m_cache;
    std::unique_ptr<PELMService> m_service;
    bool m_offline = false;
    std::optional<std::int64_t> m_offlineMode; // the server user's; none: no rule, copies allowed

    QString serverUrl() const { return QStringLiteral("https://127.0.0.1:%1/srv").arg(m_peer.port()); }

    void setUpTest() override
    {
        m_offline = false;
        context().isOfflineSource = [this] { return m_offline; };
        m_tokens = std::make_unique<TokenHelper>(context());
        m_offlineMode.reset();
        LocalDatabaseService::Hooks hooks;
        hooks.isPelm = [] { return true; };
        hooks.currentServerUser = [this](QString) -> QCoro::Task<std::optional<UserEntity>> {
            UserEntity user;
            user.id = QStringLiteral("server-user");
            if (m_offlineMode) {
                CustomSecurity custom;
                custom.korvaneOfflineMode = *m_offlineMode;
                UserSecurityEntity security;
                security.customSecurityEntity = custom;
                user.userSecurity = security;
            }
            co_return std::optional<UserEntity>(user);
        };
        m_cache = std::make_unique<LocalDatabaseService>(hooks, m_net->folder());
        m_service = std::make_unique<PELMService>(context(), *m_tokens, *m_cache);
        m_net->addServerSpace(QStringLiteral("s1"), serverUrl());
        m_net->storeRecord(QStringLiteral("s1"), {{QStringLiteral("accessToken"), accessTokenExpiringIn(QDateTime::currentMSecsSinceEpoch(), 3600)},
                                                  {QStringLiteral("refreshToken"), serverRefreshToken()}});
        QVERIFY(m_cache->openBusinessInstance(QStringLiteral("s1")).ok());
    }
    LocalDatabaseService spaceCache() const { return m_cache->forSpace(QStringLiteral("s1")); }

    void cacheVault(const QString& id, bool allowedOffline)
    {
        PelmVault vault;
        vault.id = id;
        vault.isAllowedOffline = allowedOffline;
        QVERIFY(run(spaceCache().putVault(AnyVault(vault))).ok());
    }

    void tearDownTest() override
    {
        m_service.reset();
        m_cache.reset();
        m_tokens.reset();
        ObjectStores::closeAll();
    }

private Q_SLOTS:
    void loginAccessAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome"); // "rights", "none" or "error"
        QTest::addColumn<QString>("logged");
        QTest::newRow("counts") << 200 << QByteArray(R"({"result":1,"data":{"hasAccessToAdd":true}})") << "rights" << QString();
        QTest::newRow("result not 1") << 200 << QByteArray(R"({"result":0,"data":{"hasAccessToAdd":true}})") << "none" << QString();
        QTest::newRow("no data") << 200 << QByteArray(R"({"result":1})") << "none" << QString();
        QTest::newRow("null data") << 200 << QByteArray(R"({"result":1,"data":null})") << "none" << QString();
        QTest::newRow("refused") << 403 << QByteArray("forbidden here") << "none" << "Error getting user access, forbidden here";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "error" << QString();
        QTest::newRow("not an object") << 200 << QByteArray("[1]") << "error" << QString();
        QTest::newRow("data of the wrong kind") << 200 << QByteArray(R"({"result":1,"data":{"hasAccessPam":1}})") << "error" << QString();
    }
    void loginAccessAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(QString, logged);
        QVERIFY(m_peer.script({"GET", "/srv/api/login/access", status, {}, body, {}}).ok());
        const auto got = run(m_service->getUserAccess(serverUrl(), QString("token-1")));
        QCOMPARE(got.ok(), outcome != QLatin1String("error"));
        if (got.ok())
            QCOMPARE(got->has_value(), outcome == QLatin1String("rights"));
        if (!logged.isEmpty())
            QVERIFY2(NetFixture::logText().contains(logged), qPrintable(NetFixture::logText()));
        const auto sent = m_net->requests("/srv/api/login/access");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(NetFixture::header(sent[0], "Authorization"), std::optional<QString>("Bearer token-1"));
    }

    void loginAccessWithoutAnAnswer()
    {
        const auto got = run(m_service->getUserAccess(QStringLiteral("https://127.0.0.1:%1").arg(closedPort()), QString("t")));
        QVERIFY(got.ok() && !got->has_value());
        QVERIFY(NetFixture::logText().contains("Error getting user access, no answer"));
    }

    // A failed user request is logged by its status, never with the answer, which may hold the
    // user's data.
    void failedUserRequestLogsNoData()
    {
        QVERIFY(m_peer.script({"GET", "/srv/api/security/user/server-user-s1", 500, {}, R"({"password":"hunter2"})", {}}).ok());
        QVERIFY(m_peer.script({"GET", "/srv/api/account", 500, {}, R"({"password":"hunter2"})", {}}).ok());
        const auto user = run(m_service->getUserFromId(std::nullopt, true));
        QVERIFY(user.ok() && !user->has_value());
        const auto account = run(m_service->getUserAccount({.forceHttpCall = true}));
        QVERIFY(account.ok() && !account->has_value());
        const QString log = NetFixture::logText();
        QVERIFY(log.contains("Error getting the server user, status 500"));
        QVERIFY(log.contains("Error getting the server account, status 500"));
        QVERIFY(!log.contains("hunter2"));
    }

    // The id asked for is one path segment, whatever it holds.
    void userIdIsOnePathSegment()
    {
        QVERIFY(m_peer.script({"GET", "/srv/api/security/user/a%20b%2Fc%3Fd", 200, {}, R"({"result":1,"data":{"id":"a b/c?d"}})", {}}).ok());
        const auto user = run(m_service->getUserFromId(QString("a b/c?d"), true));
        QCOMPARE((*user)->id, std::optional<QString>("a b/c?d"));
        QCOMPARE(m_net->requests("/srv/api/security/user/a%20b%2Fc%3Fd").value(0).value("query").toString(), QString("csFromXml=true"));
    }

    // Offline nothing is sent: the cache answers, or nothing does. Without a server space there is
    // nobody to ask.
    void offlineAndSpacelessCallsSendNothing()
    {
        m_offline = true;
        QVERIFY(!run(m_service->getUserFromId(std::nullopt, true))->has_value());
        QVERIFY(!run(m_service->getUserAccount({.forceHttpCall = true}))->has_value());
        m_offline = false;
        QVERIFY(!run(m_service->getUserFromId(std::nullopt, true, QString("no-such-space")))->has_value());
        QVERIFY(!run(m_service->getUserAccount({.forceHttpCall = true, .spaceId = QString("no-such-space")}))->has_value());
        QVERIFY(m_net->requests().isEmpty());
    }

    // The tree as the server sends it, kept offline only for a cached vault that allows it.
    void treeFromTheServer_data()
    {
        QTest::addColumn<int>("cachedVault"); // 0: not cached, 1: allows offline, 2: does not
        QTest::addColumn<bool>("kept");
        QTest::newRow("vault allows offline") << 1 << true;
        QTest::newRow("vault forbids offline") << 2 << false;
        QTest::newRow("vault not cached") << 0 << false;
    }
    void treeFromTheServer()
    {
        QFETCH(int, cachedVault);
        QFETCH(bool, kept);
        if (cachedVault)
            cacheVault(QStringLiteral("v 1"), cachedVault == 1);
        const auto tree = run(m_service->getPartialConnectionTree(QStringLiteral("v 1")));
        QVERIFY2(tree.ok() && tree->has_value(), qPrintable(NetFixture::logText()));
        const PartialConnectionModel& root = **tree;
        QVERIFY(root.isFolder());
        QCOMPARE(*root.repositoryId, QStringLiteral("v 1"));
        QCOMPARE(root.partialConnections->size(), 2);
        QCOMPARE(*root.partialConnections->at(0).partialConnections->at(0).name, QStringLiteral("Inner entry"));
        const auto sent = m_net->requests("/srv/api/connections/partial/tree/v%201");
        QCOMPARE(sent.size(), 1);
        QVERIFY(NetFixture::header(sent[0], "Authorization").value_or(QString()).startsWith(QStringLiteral("Bearer ")));
        const auto stored = *spaceCache().getPartialConnectionTree(QStringLiteral("v 1"));
        QCOMPARE(stored.has_value(), kept);
        if (kept)
            QCOMPARE(*stored->partialConnections->at(1).name, QStringLiteral("Entry"));
    }

    void treeAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome"); // the root's vault id, "none" or "error"
        QTest::newRow("no vault id: the empty vault's")
            << 200 << QByteArray(R"({"result":1,"data":{"id":"r","repositoryId":""}})") << "00000000-0000-0000-0000-000000000000";
        QTest::newRow("result not 1") << 200 << QByteArray(R"({"result":0,"data":{"id":"r"}})") << "none";
        QTest::newRow("refused") << 404 << QByteArray("no such vault") << "none";
        QTest::newRow("data of the wrong kind") << 200 << QByteArray(R"({"result":1,"data":{"id":5}})") << "error";
    }
    void treeAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QVERIFY(m_peer.script({"GET", "/srv/api/connections/partial/tree/v1", status, {}, body, {}}).ok());
        const auto tree = run(m_service->getPartialConnectionTree(QStringLiteral("v1")));
        QCOMPARE(tree.ok(), outcome != QLatin1String("error"));
        if (!tree.ok())
            return;
        QCOMPARE(tree->has_value(), outcome != QLatin1String("none"));
        if (tree->has_value())
            QCOMPARE(*(*tree)->repositoryId, outcome);
        if (status != 200)
            QVERIFY(NetFixture::logText().contains(QStringLiteral("Error getting partial connection, no such vault")));
    }

    // A cache that cannot be written after a good answer is logged; the caller still gets the tree,
    // and the earlier offline copy stays.
    void failedCacheWriteStillAnswers()
    {
        cacheVault(QStringLiteral("v1"), true);
        QVERIFY(run(m_service->getPartialConnectionTree(QStringLiteral("v1")))->has_value());
        {
            auto raw = SqlDatabase::open(ObjectStores::find(QStringLiteral("s1"))->path());
            QVERIFY(raw.ok());
            QVERIFY((*raw)->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON PartialConnectionModelCollection "
                                                   "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"))
                        .ok());
        }
        QVERIFY(m_peer.script({"GET", "/srv/api/connections/partial/tree/v1", 200, {},
                               R"({"result":1,"data":{"id":"v1","repositoryId":"v1","name":"Renamed"}})", {}})
                    .ok());
        const auto tree = run(m_service->getPartialConnectionTree(QStringLiteral("v1")));
        QVERIFY(tree.ok() && tree->has_value());
        QCOMPARE(*(*tree)->name, QStringLiteral("Renamed"));
        QVERIFY(NetFixture::logText().contains(QStringLiteral("Error saving the offline tree v1")));
        QCOMPARE(*(*spaceCache().getPartialConnectionTree(QStringLiteral("v1")))->name, QStringLiteral("Vault v1"));
    }

    // Offline the cached tree answers, unless the user's policy or the vault no longer allows
    // offline copies; nothing is sent.
    void offlineTree_data()
    {
        QTest::addColumn<int>("offlineMode"); // -1: the user has no rule
        QTest::addColumn<bool>("vaultAllows");
        QTest::addColumn<bool>("shown");
        QTest::newRow("allowed") << -1 << true << true;
        QTest::newRow("user's offline mode 0") << 0 << true << false;
        QTest::newRow("vault no longer allows") << -1 << false << false;
    }
    void offlineTree()
    {
        QFETCH(int, offlineMode);
        QFETCH(bool, vaultAllows);
        QFETCH(bool, shown);
        cacheVault(QStringLiteral("v1"), true);
        QVERIFY(run(m_service->getPartialConnectionTree(QStringLiteral("v1")))->has_value());
        QVERIFY(m_peer.reset().ok());
        m_offline = true;
        if (offlineMode >= 0)
            m_offlineMode = offlineMode;
        if (!vaultAllows)
            cacheVault(QStringLiteral("v1"), false);
        const auto tree = run(m_service->getPartialConnectionTree(QStringLiteral("v1")));
        QVERIFY(tree.ok());
        QCOMPARE(tree->has_value(), shown);
        if (shown)
            QCOMPARE(*(*tree)->partialConnections->at(0).name, QStringLiteral("Folder"));
        QVERIFY(m_net->requests().isEmpty());
    }
};

KORVANE_TEST_MAIN(TestServerClient)
#include "tst_serverclient.moc"
