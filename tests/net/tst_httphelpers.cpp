// The Business, Personal and plain request helpers against the local peer over TLS: what is sent
// (method, path, query, headers in order, body), the substitutes for offline and failed sends, the
// status logging, redirects that never carry a credential to another origin, and the inactivity
// window that ends a silent exchange but not a slow one.
#include "net/BusinessRequests.h"
#include "net/PersonalHttpRequests.h"
#include "net/TokenHelper.h"
#include "support/PeerTest.h"
#include "support/TestMain.h"

using namespace korvane;
using namespace korvane::test;

using HeaderList = QList<QPair<QByteArray, QByteArray>>;
Q_DECLARE_METATYPE(HeaderList)

namespace {

const QStringList kBusinessHeaders = {QStringLiteral("Content-Type"), QStringLiteral("Accept"), QStringLiteral("Authorization"),
                                      QStringLiteral("brimvale-platform"), QStringLiteral("User-Agent")};

} // namespace

class TestHttpHelpers : public PeerTest {
    Q_OBJECT
private:
    std::unique_ptr<PeerProcess> m_otherPeer; // another origin, trusted like the first
    std::unique_ptr<TokenHelper> m_tokens;
    QString m_accessToken;

    void setUpTestCase() override
    {
        m_otherPeer = std::make_unique<PeerProcess>(m_peer.ca());
        const auto started = m_otherPeer->start();
        QVERIFY2(started.ok(), qPrintable(started ? QString() : started.error().message));
    }
    void setUpTest() override
    {
        QVERIFY(m_otherPeer->reset().ok());
        m_tokens = std::make_unique<TokenHelper>(context());
        m_net->addBusinessSpace(QStringLiteral("biz-1"), m_net->peerHost());
        m_accessToken = accessTokenExpiringIn(QDateTime::currentMSecsSinceEpoch(), 3600);
        m_net->storeRecord(QStringLiteral("biz-1"), {{QStringLiteral("accessToken"), m_accessToken},
                                                     {QStringLiteral("refreshToken"), identityRefreshToken()},
                                                     {QStringLiteral("idToken"), QStringLiteral("id")},
                                                     {QStringLiteral("companyKey"), QStringLiteral("key")}});
    }
    void tearDownTest() override { m_tokens.reset(); }

private Q_SLOTS:
    // ---- Business ----------------------------------------------------------------------------

    void businessSendsWhatItWasGiven_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("body");
        QTest::newRow("GET with query") << QByteArray("GET") << QStringLiteral("/vaults/7") << QStringLiteral("q=a%2Bb&x=1") << QString();
        QTest::newRow("PUT with UTF-8 body") << QByteArray("PUT") << QStringLiteral("/vaults") << QString()
                                             << QStringLiteral(R"({"name":"Tresor é"})");
        QTest::newRow("POST with body") << QByteArray("POST") << QStringLiteral("/users") << QString() << QStringLiteral("[1,2]");
        QTest::newRow("POST without body") << QByteArray("POST") << QStringLiteral("/authentication/pre-login") << QString() << QString();
        QTest::newRow("DELETE with body") << QByteArray("DELETE") << QStringLiteral("/entries") << QString()
                                          << QStringLiteral(R"(["a","b"])");
        QTest::newRow("DELETE without body") << QByteArray("DELETE") << QStringLiteral("/entries/3") << QString() << QString();
    }
    void businessSendsWhatItWasGiven()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, body);
        QVERIFY(m_peer.script({method, QStringLiteral("/api") + path, 200, {}, "done", {}}).ok());
        BusinessRequests requests(context(), *m_tokens, QStringLiteral("/vaults"));
        const HttpHeaders headers = run(requests.createHttpRequestHeader());
        const QString target = query.isEmpty() ? path : path + QLatin1Char('?') + query;
        const std::optional<QString> optionalBody = body.isEmpty() ? std::nullopt : std::optional<QString>(body);
        HttpAnswer answer;
        if (method == "GET")
            answer = run(requests.get(target, headers));
        else if (method == "PUT")
            answer = run(requests.put(target, headers, body));
        else if (method == "POST")
            answer = run(requests.post(target, headers, optionalBody));
        else
            answer = run(requests.delete_(target, headers, optionalBody));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.bodyText(), QStringLiteral("done"));
        QVERIFY(answer.request);
        QCOMPARE(answer.request->method, method);

        const auto sent = m_net->requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value(QStringLiteral("method")).toString(), QString::fromLatin1(method));
        QCOMPARE(sent[0].value(QStringLiteral("path")).toString(), QStringLiteral("/api") + path);
        QCOMPARE(sent[0].value(QStringLiteral("query")).toString(), query);
        QCOMPARE(sent[0].value(QStringLiteral("body")).toString(), body);
        const QList<QPair<QString, QString>> expected = {
            {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
            {QStringLiteral("Accept"), QStringLiteral("application/json, text/plain, */*")},
            {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + m_accessToken},
            {QStringLiteral("brimvale-platform"), QStringLiteral("10")},
            {QStringLiteral("User-Agent"), QStringLiteral("Korvane mobile/") + NetContext::appVersion()}};
        QCOMPARE(NetFixture::headersNamed(sent[0], kBusinessHeaders), expected);
        QVERIFY(!NetFixture::logText().contains(QLatin1String("handleHttp")));
    }

    void headersWithoutTokenRecordStillHoldFiveHeaders()
    {
        QVERIFY(m_net->preferences().secureStorage().remove(QStringLiteral("biz-1")).ok());
        BusinessRequests requests(context(), *m_tokens);
        const HttpHeaders headers = run(requests.createHttpRequestHeader());
        QCOMPARE(headers.size(), 5);
        for (int i = 0; i < kBusinessHeaders.size(); ++i)
            QCOMPARE(headers.pairs().at(i).first, kBusinessHeaders.at(i));
        QCOMPARE(headers.value(QStringLiteral("Authorization")), QStringLiteral("Bearer "));
    }

    void offlineSendsNothing()
    {
        context().isOfflineSource = [] { return true; };
        BusinessRequests requests(context(), *m_tokens);
        const HttpHeaders headers = run(requests.createHttpRequestHeader());
        const QList<HttpAnswer> answers = {run(requests.get(QStringLiteral("/a"), headers)),
                                           run(requests.put(QStringLiteral("/a"), headers, QStringLiteral("{}"))),
                                           run(requests.post(QStringLiteral("/a"), headers)),
                                           run(requests.delete_(QStringLiteral("/a"), headers))};
        for (const HttpAnswer& answer : answers) {
            QCOMPARE(answer.status, 418);
            QVERIFY(answer.body.isEmpty());
            QVERIFY(!answer.request);
        }
        QCOMPARE(m_net->requests().size(), 0);

        // The multipart upload has no offline test.
        QVERIFY(m_peer.script({"PUT", QStringLiteral("/api/attachments/1"), 200, {}, "", {}}).ok());
        MultipartForm form;
        form.addField(QStringLiteral("json"), QStringLiteral("{}"));
        const auto uploaded = run(requests.putWithData(QStringLiteral("/attachments/1"), form));
        QVERIFY(uploaded.ok());
        QCOMPARE(uploaded->statusCode, std::optional<int>(200));
    }

    void failedSendIsTheServerErrorSubstitute_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("refused") << "refused";
        QTest::newRow("untrusted certificate") << "tls";
        QTest::newRow("no address") << "no-space";
    }
    void failedSendIsTheServerErrorSubstitute()
    {
        QFETCH(QString, why);
        std::optional<QString> base;
        if (why == QLatin1String("refused"))
            base = QStringLiteral("127.0.0.1:") + QString::number(closedPort());
        if (why == QLatin1String("tls"))
            context().transport.setSslConfiguration(QSslConfiguration::defaultConfiguration());
        if (why == QLatin1String("no-space"))
            QVERIFY(m_net->database().setSelectedApplicationContext(std::nullopt, std::nullopt, std::nullopt, 2).ok());
        BusinessRequests requests(context(), *m_tokens);
        const HttpAnswer answer = run(requests.put(QStringLiteral("/vaults"), {}, QStringLiteral("{}"), base));
        QCOMPARE(answer.status, 500);
        QVERIFY(answer.body.isEmpty());
        QVERIFY(!answer.request);
        const QString log = NetFixture::logText();
        QVERIFY2(log.contains(QLatin1String("Error handleHttpRequest(). ")), qPrintable(log));
        QVERIFY(log.contains(QLatin1String("Error handleHttpResponse(). Code: 500 - message: ")));
    }

    void getWithoutAnySpaceIsOffline()
    {
        QVERIFY(m_net->database().setSelectedApplicationContext(std::nullopt, std::nullopt, std::nullopt, 2).ok());
        BusinessRequests requests(context(), *m_tokens);
        QCOMPARE(requests.getBaseUrl(), std::nullopt);
        QCOMPARE(requests.getBaseUrl(QStringLiteral("org.example:8443")), QStringLiteral("https://org.example:8443/api"));
        QCOMPARE(run(requests.get(QStringLiteral("/vaults"), {})).status, 418);
        QCOMPARE(m_net->requests().size(), 0);
    }

    void statusesAreAnswersAndLoggedByKind_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("logged");
        QTest::newRow("401") << 401 << false;
        QTest::newRow("403") << 403 << false;
        QTest::newRow("404") << 404 << true;
        QTest::newRow("412") << 412 << true;
        QTest::newRow("500") << 500 << true;
        QTest::newRow("201") << 201 << true;
    }
    void statusesAreAnswersAndLoggedByKind()
    {
        QFETCH(int, status);
        QFETCH(bool, logged);
        QVERIFY(m_peer.script({"GET", QStringLiteral("/api/vaults"), status, {}, "nope", {}}).ok());
        BusinessRequests requests(context(), *m_tokens);
        const HttpAnswer answer = run(requests.get(QStringLiteral("/vaults"), {}));
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.bodyText(), QStringLiteral("nope"));
        QCOMPARE(NetFixture::logText().contains(QStringLiteral("Error handleHttpResponse(). Code: ") + QString::number(status)
                                                + QStringLiteral(" - message: nope")),
                 logged);
    }

    void backupSpaceThatDoesNotExistHasNoToken()
    {
        auto created = m_net->database().createAuthenticatorApplication(true, false);
        QVERIFY(created.ok());
        records::AuthenticatorApplication authenticator = created.value();
        authenticator.personalIdentifier = QStringLiteral("no-such-space");
        QVERIFY(m_net->database().updateAuthenticatorApplication(authenticator).ok());
        BusinessRequests requests(context(), *m_tokens);
        QCOMPARE(run(requests.getAccessToken(true)), std::optional<QString>(QString()));
        QCOMPARE(run(requests.getAccessToken(false)), std::optional<QString>(m_accessToken));
    }

    void multipartUploadSendsItsParts()
    {
        QVERIFY(m_peer.script({"PUT", QStringLiteral("/api/attachments/9"), 404, {{"Content-Type", "application/json"}},
                               R"({"reason":"gone"})", {}})
                    .ok());
        BusinessRequests requests(context(), *m_tokens);
        MultipartForm form;
        form.addField(QStringLiteral("json"), QStringLiteral(R"({"id":"9"})"));
        form.addFile(QStringLiteral("file"), QByteArray("\x00\x01secret", 8), QStringLiteral("a \"b\".bin"));
        const auto answer = run(requests.putWithData(QStringLiteral("/attachments/9"), form));
        QVERIFY(answer.ok());
        QCOMPARE(answer->statusCode, std::optional<int>(404));
        QCOMPARE(answer->data.toObject().value(QStringLiteral("reason")).toString(), QStringLiteral("gone"));
        QVERIFY(NetFixture::logText().contains(QLatin1String("Error handleHttpResponse(). Code: 404")));

        const auto sent = m_net->requests(QStringLiteral("/api/attachments/9"));
        QCOMPARE(sent.size(), 1);
        const auto headers = NetFixture::headersNamed(sent[0], {QStringLiteral("Accept"), QStringLiteral("Authorization")});
        QCOMPARE(headers.value(0).second, QStringLiteral("application/octet-stream"));
        QCOMPARE(headers.value(1).second, QStringLiteral("Bearer ") + m_accessToken);
        const QString type = NetFixture::header(sent[0], QStringLiteral("Content-Type")).value_or(QString());
        QVERIFY(type.startsWith(QLatin1String("multipart/form-data; boundary=")));
        const QByteArray boundary = type.section(QLatin1Char('='), 1).toLatin1();
        QCOMPARE(NetFixture::header(sent[0], QStringLiteral("Content-Length")), QString::number(form.encode(boundary).size()));
    }

    void multipartEncoding()
    {
        MultipartForm form;
        form.addField(QStringLiteral("json"), QStringLiteral("{}"));
        form.addFile(QStringLiteral("file"), QByteArray("\x00\x01", 2), QStringLiteral("a \"b\"\r\n.bin"));
        QCOMPARE(form.encode("B"), QByteArray("--B\r\nContent-Disposition: form-data; name=\"json\"\r\n\r\n{}\r\n"
                                              "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a %22b%22%0D%0A.bin\"\r\n"
                                              "Content-Type: application/octet-stream\r\n\r\n\x00\x01\r\n--B--\r\n", 191));
    }

    // ---- redirects ---------------------------------------------------------------------------

    void redirectCarriesCredentialsOnlyWithinItsOrigin_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<HeaderList>("headers");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("target"); // "same", "other port" (the second peer), "other host"
        QTest::addColumn<bool>("followed");
        const HeaderList plain = {{"Accept", "application/json"}, {"brimvale-platform", "10"}};
        const HeaderList token = plain + HeaderList{{"Authorization", "Bearer the-access-token"}};
        const HeaderList form = {{"Content-Type", "application/x-www-form-urlencoded"}};
        const QByteArray grant = "grant_type=refresh_token&refresh_token=the-refresh-token";
        QTest::newRow("same origin keeps the token, 302") << QByteArray("GET") << token << QByteArray() << 302 << "same" << true;
        QTest::newRow("same origin keeps the body, 307") << QByteArray("POST") << form << grant << 307 << "same" << true;
        QTest::newRow("same origin keeps the body, 308") << QByteArray("PUT") << form << grant << 308 << "same" << true;
        QTest::newRow("grant body, other port, 307") << QByteArray("POST") << form << grant << 307 << "other port" << false;
        QTest::newRow("grant body, other port, 308") << QByteArray("POST") << form << grant << 308 << "other port" << false;
        QTest::newRow("grant body, other port, 303") << QByteArray("POST") << form << grant << 303 << "other port" << false;
        QTest::newRow("token, other port, 302") << QByteArray("GET") << token << QByteArray() << 302 << "other port" << false;
        QTest::newRow("token, other host, 301") << QByteArray("GET") << token << QByteArray() << 301 << "other host" << false;
        QTest::newRow("cookie, other port") << QByteArray("GET") << HeaderList{{"Cookie", "session=s"}} << QByteArray() << 302
                                            << "other port" << false;
        QTest::newRow("API key, other port") << QByteArray("GET") << HeaderList{{"X-Api-Key", "k"}} << QByteArray() << 307
                                             << "other port" << false;
        QTest::newRow("nothing secret, other port, 302") << QByteArray("GET") << plain << QByteArray() << 302 << "other port" << true;
        QTest::newRow("nothing secret, other host, 307") << QByteArray("GET") << plain << QByteArray() << 307 << "other host" << true;
    }
    void redirectCarriesCredentialsOnlyWithinItsOrigin()
    {
        QFETCH(QByteArray, method);
        QFETCH(HeaderList, headers);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, target);
        QFETCH(bool, followed);
        PeerProcess& targetPeer = target == QLatin1String("other port") ? *m_otherPeer : m_peer;
        const QString host = target == QLatin1String("other host") ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1");
        const QUrl moved(QStringLiteral("https://%1:%2/moved").arg(host).arg(targetPeer.port()));
        QVERIFY(m_peer.script({method, QStringLiteral("/start"), status, {{"Location", moved.toEncoded()}}, "", {}}).ok());
        QVERIFY(targetPeer.script({method, QStringLiteral("/moved"), 200, {}, "here", {}}).ok());

        HttpRequest request{method, m_peer.url(QStringLiteral("/start")), {}, std::nullopt};
        for (const auto& [name, value] : headers)
            request.headers.set(QString::fromLatin1(name), QString::fromLatin1(value));
        if (!body.isEmpty())
            request.body = body;
        const auto answer = run(context().transport.send(request, context().transferLimits()));
        QVERIFY2(answer.ok(), qPrintable(answer ? QString() : answer.error().message));

        const QJsonArray logged = targetPeer.requests().value();
        QList<QJsonObject> arrived;
        for (const QJsonValue& entry : logged) {
            if (entry[QStringLiteral("path")].toString() == QLatin1String("/moved"))
                arrived.append(entry.toObject());
        }
        if (!followed) {
            // The caller gets the redirect itself; nothing reached its target.
            QCOMPARE(answer->status, status);
            QCOMPARE(answer->header("Location"), std::optional<QByteArray>(moved.toEncoded()));
            QCOMPARE(answer->request->url, request.url);
            QCOMPARE(arrived.size(), 0);
            if (&targetPeer != &m_peer)
                QCOMPARE(logged.size(), 0);
            return;
        }
        QCOMPARE(answer->status, 200);
        QCOMPARE(answer->bodyText(), QStringLiteral("here"));
        QCOMPARE(answer->request->url, moved);
        QCOMPARE(arrived.size(), 1);
        // Everything the request held went along: method, headers and body.
        QCOMPARE(arrived[0].value(QStringLiteral("method")).toString(), QString::fromLatin1(method));
        QCOMPARE(arrived[0].value(QStringLiteral("body")).toString().toLatin1(), body);
        for (const auto& [name, value] : headers)
            QCOMPARE(NetFixture::header(arrived[0], QString::fromLatin1(name)), std::optional<QString>(QString::fromLatin1(value)));
    }

    void refreshTokenNeverFollowsAGrantRedirect()
    {
        // The identity service's token endpoint sends the grant on to another server.
        const QString stored = identityRefreshToken();
        m_net->storeRecord(QStringLiteral("biz-1"), {{QStringLiteral("accessToken"), accessTokenExpiringIn(QDateTime::currentMSecsSinceEpoch(), -60)},
                                                     {QStringLiteral("refreshToken"), stored},
                                                     {QStringLiteral("idToken"), QStringLiteral("id")}});
        const QByteArray elsewhere = m_otherPeer->url(QStringLiteral("/auth/token")).toEncoded();
        QVERIFY(m_peer.script({"POST", QStringLiteral("/auth/token"), 307, {{"Location", elsewhere}}, "", {}}).ok());

        QCOMPARE(run(m_tokens->refreshAccessToken(QStringLiteral("biz-1"))), false);
        QCOMPARE(m_net->requests(QStringLiteral("/auth/token")).size(), 1);
        QCOMPARE(m_otherPeer->requests().value().size(), 0);
        QCOMPARE(m_net->storedRecord(QStringLiteral("biz-1")).value(QStringLiteral("refreshToken")).toString(), stored);
        QVERIFY(!NetFixture::logText().contains(stored));
    }

    void redirectChangesMethodAsTheStatusSays_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("body");
        QTest::newRow("307 keeps POST and body") << 307 << QStringLiteral("POST") << QStringLiteral("[1]");
        QTest::newRow("303 becomes GET") << 303 << QStringLiteral("GET") << QString();
        QTest::newRow("302 POST becomes GET") << 302 << QStringLiteral("GET") << QString();
    }
    void redirectChangesMethodAsTheStatusSays()
    {
        QFETCH(int, status);
        QFETCH(QString, method);
        QFETCH(QString, body);
        const QByteArray location = "/api/moved";
        QVERIFY(m_peer.script({"POST", QStringLiteral("/api/users"), status, {{"Location", location}}, "", {}}).ok());
        QVERIFY(m_peer.script({method.toLatin1(), QStringLiteral("/api/moved"), 200, {}, "ok", {}}).ok());
        BusinessRequests requests(context(), *m_tokens);
        const HttpAnswer answer = run(requests.post(QStringLiteral("/users"), {}, QStringLiteral("[1]")));
        QCOMPARE(answer.status, 200);
        const auto moved = m_net->requests(QStringLiteral("/api/moved"));
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved[0].value(QStringLiteral("method")).toString(), method);
        QCOMPARE(moved[0].value(QStringLiteral("body")).toString(), body);
    }

    void redirectToPlainHttpIsNotFollowed()
    {
        const QByteArray location = QStringLiteral("http://127.0.0.1:%1/api/moved").arg(m_peer.port()).toUtf8();
        QVERIFY(m_peer.script({"GET", QStringLiteral("/api/vaults"), 301, {{"Location", location}}, "", {}}).ok());
        BusinessRequests requests(context(), *m_tokens);
        const HttpAnswer answer = run(requests.get(QStringLiteral("/vaults"), run(requests.createHttpRequestHeader())));
        QCOMPARE(answer.status, 301);
        QCOMPARE(m_net->requests(QStringLiteral("/api/moved")).size(), 0);
    }

    // ---- time limits -------------------------------------------------------------------------

    void onlyASilentExchangeIsEnded_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<bool>("silent");
        QTest::newRow("Business, bytes keep coming") << "business" << false;
        QTest::newRow("Business, silent peer") << "business" << true;
        QTest::newRow("Personal, bytes keep coming") << "personal" << false;
        QTest::newRow("Personal, silent peer") << "personal" << true;
    }
    void onlyASilentExchangeIsEnded()
    {
        QFETCH(QString, helper);
        QFETCH(bool, silent);
        // The trickle lasts far longer than the window (and than the small exchanges' deadline),
        // but no gap between its bytes comes near the window.
        const std::chrono::milliseconds window(800);
        context().transferInactivity = window;
        context().clientTimeout = window;
        const QByteArray body(20, 'a');
        QJsonObject answer{{QStringLiteral("method"), QStringLiteral("GET")},
                           {QStringLiteral("path"), QStringLiteral("/api/attachments/1")},
                           {QStringLiteral("body"), QString::fromLatin1(body)}};
        answer.insert(silent ? QStringLiteral("delayMs") : QStringLiteral("byteDelayMs"), silent ? 3000 : 100);
        QVERIFY(m_net->script(answer).ok());

        if (helper == QLatin1String("business")) {
            BusinessRequests requests(context(), *m_tokens);
            const HttpAnswer got = run(requests.get(QStringLiteral("/attachments/1"), {}));
            if (silent) {
                // A Business request never fails: the ended exchange is the logged 500 substitute.
                QCOMPARE(got.status, HttpAnswer::kSendFailed);
                QVERIFY(!got.request);
                QVERIFY(NetFixture::logText().contains(QLatin1String("Error handleHttpRequest(). The request stalled")));
            } else {
                QCOMPARE(got.status, 200);
                QCOMPARE(got.body, body);
            }
            return;
        }
        PersonalHttpRequests personal(context(), *m_tokens);
        const auto sent = run(personal.get(QStringLiteral("/api/attachments/1")));
        if (silent) {
            QVERIFY(!sent.ok());
            QCOMPARE(HttpTransport::failureOf(sent.error()), TransportFailure::Deadline);
        } else {
            QVERIFY2(sent.ok(), qPrintable(sent ? QString() : sent.error().message));
            QCOMPARE(sent->status, 200);
            QCOMPARE(sent->body, body);
        }
    }

    // ---- Personal ----------------------------------------------------------------------------

    void personalSendsItsFourHeadersAndQuery()
    {
        m_net->addPersonalSpace(QStringLiteral("per-1"));
        const QString token = accessTokenExpiringIn(QDateTime::currentMSecsSinceEpoch(), 3600);
        m_net->storeRecord(QStringLiteral("per-1"), {{QStringLiteral("accessToken"), token}, {QStringLiteral("masterKey"), QStringLiteral("m")}});
        QVERIFY(m_peer.script({"GET", QStringLiteral("/api/users"), 200, {}, "{}", {}}).ok());
        PersonalHttpRequests personal(context(), *m_tokens);
        const auto answer = run(personal.get(QStringLiteral("api/users"),
                                             QueryParameters{{QStringLiteral("name"), QStringLiteral("a b+c")}, {QStringLiteral("n"), QStringLiteral("1")}}));
        QVERIFY(answer.ok());
        QCOMPARE(answer->status, 200);
        const auto sent = m_net->requests(QStringLiteral("/api/users"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].value(QStringLiteral("query")).toString(), QStringLiteral("name=a+b%2Bc&n=1"));
        const QList<QPair<QString, QString>> expected = {
            {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
            {QStringLiteral("Accept"), QStringLiteral("application/json, text/plain, */*")},
            {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token},
            {QStringLiteral("brimvale-platform"), QStringLiteral("4")}};
        QCOMPARE(NetFixture::headersNamed(sent[0], kBusinessHeaders.mid(0, 4)), expected);
        QVERIFY(!NetFixture::header(sent[0], QStringLiteral("User-Agent")).value_or(QString()).startsWith(QLatin1String("Korvane")));
    }

    void personalLogsAllButSuccessAndRefusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("logged");
        QTest::newRow("403 silent") << 403 << false;
        QTest::newRow("404 logged") << 404 << true;
    }
    void personalLogsAllButSuccessAndRefusals()
    {
        QFETCH(int, status);
        QFETCH(bool, logged);
        m_net->addPersonalSpace(QStringLiteral("per-1"));
        QVERIFY(m_peer.script({"DELETE", QStringLiteral("/api/entries"), status, {}, "x", {}}).ok());
        PersonalHttpRequests personal(context(), *m_tokens);
        const auto answer = run(personal.delete_(QStringLiteral("/api/entries")));
        QVERIFY(answer.ok());
        QCOMPARE(answer->status, status);
        QCOMPARE(NetFixture::logText().contains(QStringLiteral("Code: ") + QString::number(status)), logged);
    }

    void personalTransportFailureReachesTheCaller()
    {
        m_net->addPersonalSpace(QStringLiteral("per-1"));
        m_net->env().set(QStringLiteral("PROD_PERSONAL_ORIGIN_SERVER"), QStringLiteral("127.0.0.1:") + QString::number(closedPort()));
        PersonalHttpRequests personal(context(), *m_tokens);
        const auto answer = run(personal.post(QStringLiteral("/api/x"), QStringLiteral("{}")));
        QVERIFY(!answer.ok());
        QCOMPARE(HttpTransport::failureOf(answer.error()), TransportFailure::Connection);
    }

    // ---- plain -------------------------------------------------------------------------------

    void plainPostAddsOnlyThePlatformHeader()
    {
        QVERIFY(m_peer.script({"POST", QStringLiteral("/login/jwt"), 200, {}, "{}", {}}).ok());
        Http http(context());
        HttpHeaders headers;
        const HttpAnswer answer = run(http.post(m_peer.url(QStringLiteral("/login/jwt")).toString(), headers, QStringLiteral("{}")));
        QCOMPARE(answer.status, 200);
        QCOMPARE(headers, (HttpHeaders{{QStringLiteral("brimvale-platform"), QStringLiteral("4")}}));
        const auto sent = m_net->requests(QStringLiteral("/login/jwt"));
        QCOMPARE(NetFixture::header(sent.value(0), QStringLiteral("brimvale-platform")), QStringLiteral("4"));
        QVERIFY(!NetFixture::header(sent.value(0), QStringLiteral("Authorization")));
    }

    void plainGetNeverFails()
    {
        Http http(context());
        HttpHeaders headers;
        const HttpAnswer answer = run(http.get(QStringLiteral("https://127.0.0.1:%1/x").arg(closedPort()), headers));
        QCOMPARE(answer.status, 500);
        QVERIFY(answer.body.isEmpty());
        const QString log = NetFixture::logText();
        QVERIFY(log.contains(QLatin1String("Error handleHttpRequest(). ")));
        QVERIFY(log.contains(QLatin1String("Error handleHttpResponse(). Code: 500 - message: ")));
    }

    void plainLogsRefusals()
    {
        QVERIFY(m_peer.script({"GET", QStringLiteral("/user-services"), 403, {}, "no", {}}).ok());
        Http http(context());
        HttpHeaders headers;
        QCOMPARE(run(http.get(m_peer.url(QStringLiteral("/user-services")).toString(), headers)).status, 403);
        QVERIFY(NetFixture::logText().contains(QLatin1String("Error handleHttpResponse(). Code: 403 - message: no")));
    }

    void formEncodingEncodesPlus()
    {
        QCOMPARE(formEncode({{QStringLiteral("a b"), QStringLiteral("1+2=3&é~")}}), QByteArray("a+b=1%2B2%3D3%26%C3%A9%7E"));
    }
};

KORVANE_TEST_MAIN(TestHttpHelpers)
#include "tst_httphelpers.moc"
