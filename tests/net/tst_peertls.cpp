#include "net/TlsTrust.h"
#include "support/PeerTest.h"
#include "support/TestCa.h"
#include "support/TestMain.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslError>
#include <QTemporaryDir>

using namespace korvane;
using namespace korvane::test;

using HeaderPairs = QList<QPair<QByteArray, QByteArray>>;
Q_DECLARE_METATYPE(HeaderPairs)

namespace {

/// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_previous(qgetenv(name))
    {
        m_hadValue = qEnvironmentVariableIsSet(name);
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_hadValue)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_previous;
    bool m_hadValue = false;
};

/// One request through its own manager, so no connection or TLS session outlives the test row.
HttpResult send(const QSslConfiguration& tls, const QByteArray& method, const QUrl& url,
                const HeaderPairs& headers = {}, const QByteArray& body = {})
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return waitForReply(network.sendCustomRequest(request, method, body));
}

HeaderPairs loggedHeaders(const QJsonObject& entry)
{
    HeaderPairs headers;
    for (const auto& pair : entry.value(QStringLiteral("headers")).toArray())
        headers.append({pair[0].toString().toUtf8(), pair[1].toString().toUtf8()});
    return headers;
}

} // namespace

class TestPeerTls : public PeerTest {
    Q_OBJECT
private:
    QTemporaryDir m_otherDir;
    std::optional<TestCa> m_otherCa; // a CA that signed nothing the peer serves

    void setUpTestCase() override
    {
        auto other = TestCa::create(m_otherDir.path(), QStringLiteral("Unrelated Test CA"));
        QVERIFY2(other.ok(), qPrintable(other ? QString() : other.error().message));
        m_otherCa = std::move(other).value();
    }

private Q_SLOTS:

    void trustedRequestSucceeds_data()
    {
        QTest::addColumn<bool>("fromEnvironment");
        QTest::newRow("CA given by code") << false;
        QTest::newRow("CA file named by the environment") << true;
    }
    void trustedRequestSucceeds()
    {
        QFETCH(bool, fromEnvironment);
        QVERIFY(m_peer.script({"GET", QStringLiteral("/hello"), 200, {}, "hi", {}}).ok());
        std::optional<ScopedEnv> env;
        if (fromEnvironment)
            env.emplace(TlsTrust::kExtraCaFileVariable, QFile::encodeName(m_peer.ca().caFile()));
        const QSslConfiguration tls = TlsTrust::configuration(fromEnvironment ? QList<QSslCertificate>()
                                                                              : m_peer.ca().caCertificates());
        QCOMPARE(tls.peerVerifyMode(), QSslSocket::VerifyPeer);

        const HttpResult result = send(tls, "GET", m_peer.url(QStringLiteral("/hello")));
        QVERIFY2(result.error == QNetworkReply::NoError, qPrintable(result.errorString));
        QVERIFY(result.sslErrors.isEmpty());
        QCOMPARE(result.status, 200);
        QCOMPARE(result.body, QByteArray("hi"));
    }

    void untrustedCertificateIsRefused_data()
    {
        QTest::addColumn<QString>("trust");
        QTest::newRow("system CAs only") << "system";
        QTest::newRow("an unrelated CA") << "other";
        QTest::newRow("an unrelated CA from the environment") << "other-env";
        QTest::newRow("unreadable CA file in the environment") << "missing-env";
    }
    void untrustedCertificateIsRefused()
    {
        QFETCH(QString, trust);
        QVERIFY(m_peer.script({"GET", QStringLiteral("/hello"), 200, {}, "hi", {}}).ok());
        std::optional<ScopedEnv> env;
        if (trust == QLatin1String("other-env"))
            env.emplace(TlsTrust::kExtraCaFileVariable, QFile::encodeName(m_otherCa->caFile()));
        else if (trust == QLatin1String("missing-env"))
            env.emplace(TlsTrust::kExtraCaFileVariable, QFile::encodeName(m_otherDir.filePath(QStringLiteral("absent.pem"))));
        const QSslConfiguration tls = TlsTrust::configuration(trust == QLatin1String("other") ? m_otherCa->caCertificates()
                                                                                              : QList<QSslCertificate>());

        const HttpResult result = send(tls, "GET", m_peer.url(QStringLiteral("/hello")));
        QCOMPARE(result.error, QNetworkReply::SslHandshakeFailedError);
        QCOMPARE(result.status, 0);
        QVERIFY(result.body.isEmpty());
        // The reason names the certificate chain, not a vague connection failure.
        QVERIFY(!result.sslErrors.isEmpty());
        const QList<QSslError::SslError> issuerErrors = {QSslError::UnableToGetLocalIssuerCertificate,
                                                         QSslError::UnableToVerifyFirstCertificate,
                                                         QSslError::SelfSignedCertificateInChain,
                                                         QSslError::CertificateUntrusted};
        QVERIFY2(issuerErrors.contains(result.sslErrors.first().error()), qPrintable(result.sslErrors.first().errorString()));
        QVERIFY(!result.errorString.isEmpty());
        // Nothing reached the peer's routes.
        const auto logged = m_peer.requests();
        QVERIFY(logged.ok());
        QCOMPARE(logged.value().size(), 0);
    }

    void readCaFileRefusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("no certificate") << QByteArray("not a certificate\n") << true;
        QTest::newRow("key only") << QByteArray("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n") << true;
    }
    void readCaFileRefusesBadFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ca.pem"));
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const auto read = TlsTrust::readCaFile(path);
        QVERIFY(!read.ok());
        QVERIFY2(read.error().message.contains(path), qPrintable(read.error().message));
        QCOMPARE(TlsTrust::readCaFile(m_peer.ca().caFile()).value(), m_peer.ca().caCertificates());
    }

    void requestIsLogged_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("pathAndQuery");
        QTest::addColumn<HeaderPairs>("headers");
        QTest::addColumn<QByteArray>("body");
        // Header names out of alphabetical order: the log must keep the order they were sent in.
        const HeaderPairs unsorted = {{"X-Zeta", "1"}, {"Content-Type", "application/json"}, {"X-Alpha", "two words"},
                                      {"X-Mid", "3"}};
        QTest::newRow("POST with text body") << QByteArray("POST") << QStringLiteral("/api/items?x=1&y=%2F%20z")
                                             << unsorted << QByteArray(R"({"name":"é"})");
        QTest::newRow("PUT with binary body")
            << QByteArray("PUT") << QStringLiteral("/api/blob") << HeaderPairs{{"Content-Type", "application/octet-stream"}}
            << QByteArray("\x00\xff\xfe binary", 10);
        QTest::newRow("GET without body") << QByteArray("GET") << QStringLiteral("/api/items/7?filter=a%2Bb") << unsorted
                                          << QByteArray();
        QTest::newRow("GET with body") << QByteArray("GET") << QStringLiteral("/api/search")
                                       << HeaderPairs{{"Content-Type", "application/json"}} << QByteArray(R"({"q":"x"})");
        QTest::newRow("DELETE with body") << QByteArray("DELETE") << QStringLiteral("/api/items")
                                          << HeaderPairs{{"Content-Type", "application/json"}} << QByteArray("[1,2]");
    }
    void requestIsLogged()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, pathAndQuery);
        QFETCH(HeaderPairs, headers);
        QFETCH(QByteArray, body);
        const QString path = pathAndQuery.section(QLatin1Char('?'), 0, 0);
        const QString query = pathAndQuery.section(QLatin1Char('?'), 1);
        QVERIFY(m_peer.script({method, path, 200, {}, "ok", {}}).ok());

        const HttpResult result = send(m_peer.sslConfiguration(), method, m_peer.url(pathAndQuery), headers, body);
        QVERIFY2(result.error == QNetworkReply::NoError, qPrintable(result.errorString));
        QCOMPARE(result.body, QByteArray("ok"));

        const auto logged = m_peer.requests();
        QVERIFY2(logged.ok(), qPrintable(logged ? QString() : logged.error().message));
        QCOMPARE(logged.value().size(), 1);
        const QJsonObject entry = logged.value().first().toObject();
        QCOMPARE(entry.value(QStringLiteral("method")).toString(), QString::fromLatin1(method));
        QCOMPARE(entry.value(QStringLiteral("path")).toString(), path);
        QCOMPARE(entry.value(QStringLiteral("query")).toString(), query);
        QCOMPARE(entry.value(QStringLiteral("target")).toString(), pathAndQuery);
        QCOMPARE(QByteArray::fromBase64(entry.value(QStringLiteral("bodyBase64")).toString().toLatin1()), body);
        // The text form is there only for bytes that are UTF-8.
        const QJsonValue text = entry.value(QStringLiteral("body"));
        if (method == "PUT")
            QVERIFY(text.isNull());
        else
            QCOMPARE(text.toString().toUtf8(), body);

        // The headers we set, in the order we set them, among those the client adds itself.
        HeaderPairs ours;
        for (const auto& [name, value] : loggedHeaders(entry)) {
            const bool sent = std::any_of(headers.cbegin(), headers.cend(),
                                          [&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
            if (sent)
                ours.append({name, value});
        }
        QCOMPARE(ours, headers);
        const HeaderPairs all = loggedHeaders(entry);
        QVERIFY(std::any_of(all.cbegin(), all.cend(), [&](const auto& h) {
            return h.first.compare("Host", Qt::CaseInsensitive) == 0 && h.second == QByteArray("127.0.0.1:") + QByteArray::number(m_peer.port());
        }));
    }

    void scriptedAnswerIsReturned_data()
    {
        QTest::addColumn<int>("byteDelayMs");
        QTest::newRow("all at once") << 0;
        QTest::newRow("a byte at a time") << 5;
    }
    void scriptedAnswerIsReturned()
    {
        QFETCH(int, byteDelayMs);
        const HeaderPairs answerHeaders = {{"Content-Type", "application/json"}, {"X-Answer", "yes"}};
        QJsonArray headers;
        for (const auto& [name, value] : answerHeaders)
            headers.append(QJsonArray{QString::fromLatin1(name), QString::fromLatin1(value)});
        QVERIFY(m_net->script({{QStringLiteral("method"), QStringLiteral("POST")},
                               {QStringLiteral("path"), QStringLiteral("/api/token")},
                               {QStringLiteral("status"), 201},
                               {QStringLiteral("headers"), headers},
                               {QStringLiteral("body"), QStringLiteral(R"({"token":"t"})")},
                               {QStringLiteral("byteDelayMs"), byteDelayMs}})
                    .ok());

        const HttpResult result = send(m_peer.sslConfiguration(), "POST", m_peer.url(QStringLiteral("/api/token?a=b")), {}, "x");
        QCOMPARE(result.status, 201);
        QCOMPARE(result.body, QByteArray(R"({"token":"t"})"));
        // Each exactly as scripted: a second copy would come merged into one value.
        for (const auto& [name, value] : answerHeaders) {
            const bool present = std::any_of(result.headers.cbegin(), result.headers.cend(), [&](const auto& h) {
                return h.first.compare(name, Qt::CaseInsensitive) == 0 && h.second == value;
            });
            QVERIFY2(present, name.constData());
        }
    }

    void scriptedAnswersAreUsedInOrderUntilReset()
    {
        QVERIFY(m_peer.script({"GET", QStringLiteral("/api/sequence"), 503, {}, "busy", 1}).ok());
        QVERIFY(m_peer.script({"GET", QStringLiteral("/api/sequence"), 200, {}, "ready", {}}).ok());
        const QSslConfiguration tls = m_peer.sslConfiguration();
        const QUrl url = m_peer.url(QStringLiteral("/api/sequence"));

        QCOMPARE(send(tls, "GET", url).status, 503);
        QCOMPARE(send(tls, "GET", url).body, QByteArray("ready"));
        QCOMPARE(send(tls, "GET", url).body, QByteArray("ready"));
        // Scripts are per method.
        QCOMPARE(send(tls, "POST", url, {}, "x").status, 404);
        QCOMPARE(m_peer.requests().value().size(), 4);

        QVERIFY(m_peer.reset().ok());
        QCOMPARE(m_peer.requests().value().size(), 0);
        QCOMPARE(send(tls, "GET", url).status, 404);
    }

    void badScriptIsRefused_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("not JSON") << QByteArray("{");
        QTest::newRow("no path") << QByteArray(R"({"method":"GET"})");
        QTest::newRow("relative path") << QByteArray(R"({"method":"GET","path":"a"})");
        QTest::newRow("status out of range") << QByteArray(R"({"method":"GET","path":"/a","status":99})");
        QTest::newRow("bad base64 body") << QByteArray(R"({"method":"GET","path":"/a","bodyBase64":"abc"})");
        QTest::newRow("times zero") << QByteArray(R"({"method":"GET","path":"/a","times":0})");
        QTest::newRow("byte delay below zero") << QByteArray(R"({"method":"GET","path":"/a","byteDelayMs":-1})");
        QTest::newRow("header value not text") << QByteArray(R"({"method":"GET","path":"/a","headers":{"X":1}})");
    }
    void badScriptIsRefused()
    {
        QFETCH(QByteArray, script);
        const auto sent = m_peer.control("POST", QStringLiteral("/__peer/script"), script);
        QVERIFY(!sent.ok());
        QVERIFY2(sent.error().message.contains(QLatin1String("(400)")), qPrintable(sent.error().message));
        // Nothing was scripted by it.
        QCOMPARE(send(m_peer.sslConfiguration(), "GET", m_peer.url(QStringLiteral("/a"))).status, 404);
    }

    void peerEndsWhenItsInputCloses()
    {
        PeerProcess peer;
        QVERIFY(peer.start().ok());
        QVERIFY(peer.isRunning());
        QVERIFY(peer.stop());
        QVERIFY(!peer.isRunning());
    }
};

KORVANE_TEST_MAIN(TestPeerTls)
#include "tst_peertls.moc"
