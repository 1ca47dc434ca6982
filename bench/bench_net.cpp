// One request round trip to the local peer over TLS on a kept-alive connection: through the HTTP
// transport alone, and through the Business helper (its space, its token record and its headers
// read from the stores for every request, as the services do).
#include "net/BusinessRequests.h"
#include "net/HttpTransport.h"
#include "net/NetContext.h"
#include "net/TlsTrust.h"
#include "net/TokenHelper.h"
#include "storage/AppDatabase.h"
#include "storage/AppEnv.h"
#include "storage/PreferenceService.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace korvane;

namespace {

/// The peer started with a self-signed certificate made by the openssl tool for 127.0.0.1.
class BenchPeer {
public:
    bool start()
    {
        const QString cert = m_dir.filePath(QStringLiteral("server.pem"));
        const QString key = m_dir.filePath(QStringLiteral("server.key"));
        const int made = QProcess::execute(QStringLiteral("openssl"),
                                           {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                            QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                                            QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                                            QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                                            QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                                            QStringLiteral("-out"), cert});
        if (made != 0)
            return false;
        m_process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/korvane-peer"));
        m_process.setArguments({QStringLiteral("--cert"), cert, QStringLiteral("--key"), key});
        m_process.start();
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000))
            return false;
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("PORT "))
            return false;
        m_port = line.mid(5).toInt();
        auto cas = TlsTrust::readCaFile(cert);
        m_tls = TlsTrust::configuration(cas ? *cas : QList<QSslCertificate>());
        return m_port > 0;
    }
    ~BenchPeer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(m_port); }
    const QSslConfiguration& tls() const { return m_tls; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QSslConfiguration m_tls;
    int m_port = 0;
};

BenchPeer* g_peer = nullptr;

QString unsignedJwt(const QJsonObject& claims)
{
    const auto part = [](const QByteArray& bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(R"({"alg":"none"})") + QLatin1Char('.') + part(QJsonDocument(claims).toJson(QJsonDocument::Compact))
        + QStringLiteral(".c2ln");
}

void BM_TransportRoundTrip(benchmark::State& state)
{
    if (!g_peer) {
        state.SkipWithError("the local peer did not start");
        return;
    }
    HttpTransport transport(g_peer->tls());
    const QUrl url(QStringLiteral("https://") + g_peer->host() + QStringLiteral("/healthz"));
    for (auto _ : state) {
        const Result<HttpAnswer> answer = korvane::test::waitFor(transport.send(HttpRequest{"GET", url, {}, std::nullopt}));
        if (!answer || answer->status != 204) {
            state.SkipWithError("the round trip failed");
            return;
        }
    }
}
BENCHMARK(BM_TransportRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_BusinessGetRoundTrip(benchmark::State& state)
{
    if (!g_peer) {
        state.SkipWithError("the local peer did not start");
        return;
    }
    QTemporaryDir dir;
    PreferenceService preferences(dir.path());
    AppDatabase database(dir.path());
    const AppEnv env;
    NetContext context(preferences, database, env);
    context.transport.setSslConfiguration(g_peer->tls());
    records::BusinessApplication space;
    space.id = QStringLiteral("bench");
    space.url = g_peer->host();
    if (!database.createBusinessApplication(space).valueOr(false)
        || !database.setSelectedApplicationContext(space.id, space.url, std::nullopt, 2).valueOr(false)) {
        state.SkipWithError("cannot prepare the stores");
        return;
    }
    const QString token = unsignedJwt({{QStringLiteral("exp"), double(QDateTime::currentSecsSinceEpoch() + 86400)}});
    TokenHelper tokens(context);
    tokens.saveTokens(QStringLiteral("bench"), QStringLiteral(R"({"accessToken":"%1"})").arg(token));
    // "/api/server-configurations" is the organisation's own route on the peer.
    BusinessRequests requests(context, tokens);
    for (auto _ : state) {
        HttpHeaders headers = korvane::test::waitFor(requests.createHttpRequestHeader());
        const HttpAnswer answer = korvane::test::waitFor(requests.get(QStringLiteral("/server-configurations"), std::move(headers)));
        if (answer.status != 200) {
            state.SkipWithError("the round trip failed");
            return;
        }
    }
}
BENCHMARK(BM_BusinessGetRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("KORVANE_NO_KEYRING", "1");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    BenchPeer peer;
    if (peer.start())
        g_peer = &peer;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
