// The server request helper against the local peer over TLS: the time limit's 504 substitute,
// no answer after a connection failure, the refresh-and-repeat after a 401 for the request's own
// server space, and the invalidation after a failed refresh.
#include "net/PELMHttpRequests.h"
#include "net/TokenHelper.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"

#include <QUrlQuery>

using namespace korvane;
using namespace korvane::test;

class TestServerRequests : public PeerTest {
    Q_OBJECT
private:
    std::unique_ptr<TokenHelper> m_tokens;
    std::unique_ptr<PELMHttpRequests> m_server;
    QString m_accessToken;

    QString serverUrl(const QString& prefix = QStringLiteral("/pelm")) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(m_peer.port()).arg(prefix);
    }
    QUrl url(const QString& path, const QString& prefix = QStringLiteral("/pelm")) const { return QUrl(serverUrl(prefix) + path); }
    HttpHeaders headers() const
    {
        return {{QStringLiteral("content-type"), QStringLiteral("application/json")},
                {QStringLiteral("accept"), QStringLiteral("application/json")},
                {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + m_accessToken}};
    }
    void storeServerTokens(const QString& id, const QString& refreshToken)
    {
        m_net->storeRecord(id, {{QStringLiteral("accessToken"), m_accessToken},
                                {QStringLiteral("refreshToken"), refreshToken},
                                {QStringLiteral("idToken"), QStringLiteral("old-id")}});
    }

    void setUpTest() override
    {
        context().serverTimeout = std::chrono::milliseconds(400);
        context().serverAutofillTimeout = std::chrono::milliseconds(5000);
        m_tokens = std::make_unique<TokenHelper>(context());
        m_server = std::make_unique<PELMHttpRequests>(context(), *m_tokens);
        m_accessToken = accessTokenExpiringIn(QDateTime::currentMSecsSinceEpoch(), 3600);
        m_net->addServerSpace(QStringLiteral("srv-1"), serverUrl());
        storeServerTokens(QStringLiteral("srv-1"), serverRefreshToken());
    }
    void tearDownTest() override
    {
        m_server.reset();
        m_tokens.reset();
    }

private Q_SLOTS:
    void answersAsTheServerAnswered()
    {
        QVERIFY(m_peer.script({"PUT", QStringLiteral("/pelm/api/vaults/1"), 409, {}, "conflict", {}}).ok());
        const ServerAnswer answer = run(m_server->put(url(QStringLiteral("/api/vaults/1")), QStringLiteral(R"({"n":"é"})"), headers()));
        QVERIFY(answer.ok());
        QVERIFY(answer->has_value());
        QCOMPARE((*answer)->status, 409);
        QCOMPARE((*answer)->bodyText(), QStringLiteral("conflict"));
        const auto sent = m_net->requests(QStringLiteral("/pelm/api/vaults/1"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value(QStringLiteral("body")).toString(), QStringLiteral(R"({"n":"é"})"));
        QCOMPARE(NetFixture::headersNamed(sent[0], {QStringLiteral("content-type"), QStringLiteral("accept"), QStringLiteral("Authorization")}),
                 headers().pairs());
    }

    void slowAnswerGivesTheTimeOutSubstitute_data()
    {
        QTest::addColumn<bool>("fromAutofill");
        QTest::addColumn<QString>("pace"); // "delayMs": silent, then all; "byteDelayMs": a byte at a time
        QTest::addColumn<int>("expected");
        QTest::newRow("ordinary request") << false << "delayMs" << 504;
        QTest::newRow("ordinary request, bytes still coming") << false << "byteDelayMs" << 504;
        QTest::newRow("autofill search waits longer") << true << "delayMs" << 200;
    }
    void slowAnswerGivesTheTimeOutSubstitute()
    {
        QFETCH(bool, fromAutofill);
        QFETCH(QString, pace);
        QFETCH(int, expected);
        // 1.5 s either way: past the ordinary limit, within the autofill one.
        QVERIFY(m_net->script({{QStringLiteral("method"), QStringLiteral("POST")},
                               {QStringLiteral("path"), QStringLiteral("/pelm/api/search")},
                               {QStringLiteral("body"), QStringLiteral("a late answer")},
                               {pace, pace == QLatin1String("delayMs") ? 1500 : 1500 / 13}})
                    .ok());
        const ServerAnswer answer = run(m_server->post(url(QStringLiteral("/api/search")), QStringLiteral("{}"), headers(), fromAutofill));
        QVERIFY(answer.ok());
        QVERIFY(answer->has_value());
        QCOMPARE((*answer)->status, expected);
        if (expected == 504) {
            QVERIFY((*answer)->body.isEmpty());
            QVERIFY(!(*answer)->request);
        }
    }

    void connectionFailureGivesNoAnswer()
    {
        const ServerAnswer answer = run(m_server->get(QUrl(QStringLiteral("https://127.0.0.1:%1/api/x").arg(closedPort())), headers()));
        QVERIFY(answer.ok());
        QVERIFY(!answer->has_value());
    }

    void untrustedServerIsAnError()
    {
        m_net->context().transport.setSslConfiguration(QSslConfiguration::defaultConfiguration());
        const ServerAnswer answer = run(m_server->get(url(QStringLiteral("/api/x")), headers()));
        QVERIFY(!answer.ok());
        QCOMPARE(HttpTransport::failureOf(answer.error()), TransportFailure::Tls);
    }

    void unauthorizedIsRefreshedAndRepeatedOnce()
    {
        QVERIFY(m_peer.script({"POST", QStringLiteral("/pelm/api/entries"), 401, {}, "expired", 1}).ok());
        QVERIFY(m_peer.script({"POST", QStringLiteral("/pelm/api/entries"), 200, {}, "fresh", {}}).ok());
        const ServerAnswer answer = run(m_server->post(url(QStringLiteral("/api/entries")), QStringLiteral("[1]"), headers()));
        QVERIFY(answer.ok() && answer->has_value());
        QCOMPARE((*answer)->status, 200);
        QCOMPARE((*answer)->bodyText(), QStringLiteral("fresh"));

        const auto grants = m_net->requests(QStringLiteral("/pelm/api/connect/token"));
        QCOMPARE(grants.size(), 1);
        const QUrlQuery form(grants[0].value(QStringLiteral("body")).toString());
        QStringList names;
        for (const auto& [name, value] : form.queryItems())
            names.append(name);
        QCOMPARE(names, (QStringList{"grant_type", "refresh_token", "client_id", "clientVersion", "clientApp", "platform", "scope"}));
        QCOMPARE(form.queryItemValue(QStringLiteral("clientVersion")), QStringLiteral("9.1"));
        QCOMPARE(form.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded).replace(QLatin1Char('+'), QLatin1Char(' ')),
                 QStringLiteral("openid offline_access"));

        const QString newToken = m_net->storedRecord(QStringLiteral("srv-1")).value(QStringLiteral("accessToken")).toString();
        QVERIFY(!newToken.isEmpty() && newToken != m_accessToken);
        const auto sent = m_net->requests(QStringLiteral("/pelm/api/entries"));
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1].value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
        QCOMPARE(sent[1].value(QStringLiteral("body")).toString(), QStringLiteral("[1]"));
        QCOMPARE(NetFixture::header(sent[1], QStringLiteral("Authorization")), QStringLiteral("Bearer ") + newToken);
        QCOMPARE(NetFixture::header(sent[1], QStringLiteral("content-type")), QStringLiteral("application/json"));
        QCOMPARE(m_tokens->appTokenValidity(QStringLiteral("srv-1")), std::nullopt);
    }

    void secondUnauthorizedIsHandedBack()
    {
        QVERIFY(m_peer.script({"GET", QStringLiteral("/pelm/api/vaults"), 401, {}, "no", {}}).ok());
        const ServerAnswer answer = run(m_server->get(url(QStringLiteral("/api/vaults")), headers()));
        QVERIFY(answer.ok() && answer->has_value());
        QCOMPARE((*answer)->status, 401);
        QCOMPARE(m_net->requests(QStringLiteral("/pelm/api/vaults")).size(), 2);
        QCOMPARE(m_net->requests(QStringLiteral("/pelm/api/connect/token")).size(), 1);
    }

    void failedRefreshMarksTheSpace_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("marked");
        QTest::newRow("ordinary request") << QStringLiteral("/api/vaults") << true;
        QTest::newRow("token check") << QStringLiteral("/api/validate_token") << false;
        QTest::newRow("Windows sign-in") << QStringLiteral("/api/login-oauth/windows") << false;
    }
    void failedRefreshMarksTheSpace()
    {
        QFETCH(QString, path);
        QFETCH(bool, marked);
        storeServerTokens(QStringLiteral("srv-1"), QStringLiteral("refused"));
        QVERIFY(m_peer.script({"GET", QStringLiteral("/pelm") + path, 401, {}, "no", {}}).ok());
        const ServerAnswer answer = run(m_server->get(url(path), headers()));
        QVERIFY(answer.ok() && answer->has_value());
        QCOMPARE((*answer)->status, 401);
        QCOMPARE(m_net->requests(QStringLiteral("/pelm") + path).size(), 1);
        QCOMPARE(m_tokens->appTokenValidity(QStringLiteral("srv-1")), marked ? std::optional<bool>(false) : std::nullopt);
    }

    void unauthorizedFromAnotherServerIsHandedBack()
    {
        // The selected space is on "/pelm"; a 401 from elsewhere must not get its token.
        QVERIFY(m_peer.script({"GET", QStringLiteral("/elsewhere/api/vaults"), 401, {}, "no", {}}).ok());
        const ServerAnswer answer = run(m_server->get(url(QStringLiteral("/api/vaults"), QStringLiteral("/elsewhere")), headers()));
        QVERIFY(answer.ok() && answer->has_value());
        QCOMPARE((*answer)->status, 401);
        QCOMPARE(m_net->requests(QStringLiteral("/elsewhere/api/vaults")).size(), 1);
        QCOMPARE(m_net->requests().size(), 1);
        QCOMPARE(m_tokens->appTokenValidity(QStringLiteral("srv-1")), std::nullopt);
    }

    void unauthorizedRefreshesTheRequestsOwnSpace()
    {
        // A second server space, not selected: its own refresh token and token endpoint are used.
        m_net->addServerSpace(QStringLiteral("srv-2"), serverUrl(QStringLiteral("/other")), false);
        storeServerTokens(QStringLiteral("srv-2"), serverRefreshToken());
        storeServerTokens(QStringLiteral("srv-1"), QStringLiteral("never-used"));
        QVERIFY(m_peer.script({"GET", QStringLiteral("/other/api/vaults"), 401, {}, "no", 1}).ok());
        QVERIFY(m_peer.script({"GET", QStringLiteral("/other/api/vaults"), 200, {}, "yes", {}}).ok());
        const ServerAnswer answer = run(m_server->get(url(QStringLiteral("/api/vaults"), QStringLiteral("/other")), headers()));
        QVERIFY(answer.ok() && answer->has_value());
        QCOMPARE((*answer)->status, 200);
        QCOMPARE(m_net->requests(QStringLiteral("/other/api/connect/token")).size(), 1);
        QCOMPARE(m_net->requests(QStringLiteral("/pelm/api/connect/token")).size(), 0);
        QCOMPARE(m_net->storedRecord(QStringLiteral("srv-1")).value(QStringLiteral("refreshToken")).toString(),
                 QStringLiteral("never-used"));
    }

    void formBodiesAreEncodedField_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("POST") << QByteArray("POST");
        QTest::newRow("PUT") << QByteArray("PUT");
    }
    void formBodiesAreEncodedField()
    {
        QFETCH(QByteArray, method);
        QVERIFY(m_peer.script({method, QStringLiteral("/pelm/api/device"), 200, {}, "{}", {}}).ok());
        const QList<QPair<QString, QString>> fields = {{QStringLiteral("client_id"), QStringLiteral("korvane")},
                                                       {QStringLiteral("code"), QStringLiteral("a+b c&d")}};
        const ServerAnswer answer = method == "POST" ? run(m_server->postWithObjectBody(url(QStringLiteral("/api/device")), fields, {}))
                                                     : run(m_server->putWithMapBody(url(QStringLiteral("/api/device")), fields, {}));
        QVERIFY(answer.ok() && answer->has_value());
        const auto sent = m_net->requests(QStringLiteral("/pelm/api/device"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value(QStringLiteral("body")).toString(), QStringLiteral("client_id=korvane&code=a%2Bb+c%26d"));
        QCOMPARE(NetFixture::header(sent[0], QStringLiteral("content-type")),
                 QStringLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    }
};

KORVANE_TEST_MAIN(TestServerRequests)
#include "tst_serverrequests.moc"
