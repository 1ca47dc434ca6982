// The server client's user requests against the local peer: which answers count, what is logged
// (never a user's data), what fails, and the user's id kept in its path segment.
#include "net/TokenHelper.h"
#include "services/server/PELMService.h"
#include "storage/LocalDatabaseService.h"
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

    QString serverUrl() const { return QStringLiteral("https://127.0.0.1:%1/srv").arg(m_peer.port()); }

    void setUpTest() override
    {
        m_offline = false;
        context().isOfflineSource = [this] { return m_offline; };
        m_tokens = std::make_unique<TokenHelper>(context());
        m_cache = std::make_unique<LocalDatabaseService>(LocalDatabaseService::Hooks{}, m_net->folder());
        m_service = std::make_unique<PELMService>(context(), *m_tokens, *m_cache);
        m_net->addServerSpace(QStringLiteral("s1"), serverUrl());
        m_net->storeRecord(QStringLiteral("s1"), {{QStringLiteral("accessToken"), accessTokenExpiringIn(QDateTime::currentMSecsSinceEpoch(), 3600)},
                                                  {QStringLiteral("refreshToken"), serverRefreshToken()}});
        QVERIFY(m_cache->openBusinessInstance(QStringLiteral("s1")).ok());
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
};

KORVANE_TEST_MAIN(TestServerClient)
#include "tst_serverclient.moc"
