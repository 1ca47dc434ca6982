#include "support/PeerProcess.h"

#include "net/TlsTrust.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace korvane::test {

HttpResult waitForReply(QNetworkReply* reply, int waitMs)
{
    HttpResult result;
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [&result](const QList<QSslError>& errors) { result.sslErrors += errors; });
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(waitMs, reply, &QNetworkReply::abort);
        loop.exec();
    }
    result.error = reply->error();
    result.errorString = reply->errorString();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.headers = reply->rawHeaderPairs();
    result.body = reply->readAll();
    delete reply;
    return result;
}

PeerProcess::PeerProcess() = default;

PeerProcess::PeerProcess(TestCa ca) : m_ca(std::move(ca)) {}

PeerProcess::~PeerProcess()
{
    stop();
}

Result<void> PeerProcess::start()
{
    if (isRunning())
        return Error{QStringLiteral("The peer is already running")};
    if (!m_ca) {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            return Error{QStringLiteral("Cannot make a temporary folder: %1").arg(m_dir->errorString())};
        auto ca = TestCa::create(m_dir->path());
        if (!ca)
            return ca.error();
        m_ca = std::move(ca).value();
    }
    m_process = std::make_unique<QProcess>();
    // The peer's diagnostics go to the test's own output.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral(KORVANE_PEER_EXECUTABLE),
                     {QStringLiteral("--cert"), m_ca->serverCertFile(), QStringLiteral("--key"), m_ca->serverKeyFile(),
                      QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    if (!m_process->waitForStarted())
        return Error{QStringLiteral("Cannot start %1: %2").arg(QStringLiteral(KORVANE_PEER_EXECUTABLE), m_process->errorString())};

    const QDeadlineTimer deadline(30000);
    while (!m_process->canReadLine()) {
        if (m_process->state() != QProcess::Running)
            return Error{QStringLiteral("The peer ended before it listened (exit code %1)").arg(m_process->exitCode())};
        if (deadline.hasExpired()) {
            stop();
            return Error{QStringLiteral("The peer did not print its port")};
        }
        m_process->waitForReadyRead(int(deadline.remainingTime()));
    }
    const QByteArray line = m_process->readLine().trimmed();
    bool ok = false;
    const int port = line.startsWith("PORT ") ? line.mid(5).toInt(&ok) : 0;
    if (!ok || port <= 0) {
        stop();
        return Error{QStringLiteral("The peer printed %1 instead of its port").arg(QString::fromUtf8(line))};
    }
    m_port = port;
    m_network = std::make_unique<QNetworkAccessManager>();
    return Result<void>::success();
}

bool PeerProcess::stop()
{
    m_network.reset();
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return m_process && m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    m_process->closeWriteChannel();
    if (m_process->waitForFinished(10000))
        return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    m_process->terminate();
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished();
    }
    return false;
}

bool PeerProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

QUrl PeerProcess::baseUrl() const
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    return url;
}

QUrl PeerProcess::url(const QString& pathAndQuery) const
{
    return baseUrl().resolved(QUrl(pathAndQuery, QUrl::StrictMode));
}

QSslConfiguration PeerProcess::sslConfiguration() const
{
    return TlsTrust::configuration(m_ca ? m_ca->caCertificates() : QList<QSslCertificate>());
}

Result<QByteArray> PeerProcess::control(const QByteArray& method, const QString& path, const QByteArray& body)
{
    if (!isRunning() || !m_network)
        return Error{QStringLiteral("The peer is not running")};
    QNetworkRequest request(url(path));
    request.setSslConfiguration(sslConfiguration());
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const HttpResult result = waitForReply(m_network->sendCustomRequest(request, method, body));
    if (result.status != 200)
        return Error{QStringLiteral("%1 %2 on the peer failed (%3): %4")
                         .arg(QString::fromLatin1(method), path, QString::number(result.status),
                              result.status ? QString::fromUtf8(result.body) : result.errorString)};
    return result.body;
}

Result<QJsonArray> PeerProcess::requests()
{
    const auto body = control("GET", QStringLiteral("/__peer/requests"));
    if (!body)
        return body.error();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body.value(), &parseError);
    if (!document.isArray())
        return Error{QStringLiteral("The peer's request log is not a JSON array: %1").arg(parseError.errorString())};
    return document.array();
}

Result<void> PeerProcess::script(const ScriptedAnswer& answer)
{
    QJsonArray headers;
    for (const auto& [name, value] : answer.headers)
        headers.append(QJsonArray{QString::fromLatin1(name), QString::fromLatin1(value)});
    QJsonObject object{{QStringLiteral("method"), QString::fromLatin1(answer.method)},
                       {QStringLiteral("path"), answer.path},
                       {QStringLiteral("status"), answer.status},
                       {QStringLiteral("headers"), headers},
                       {QStringLiteral("bodyBase64"), QString::fromLatin1(answer.body.toBase64())}};
    if (answer.times)
        object.insert(QStringLiteral("times"), *answer.times);
    const auto sent = control("POST", QStringLiteral("/__peer/script"), QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!sent)
        return sent.error();
    return Result<void>::success();
}

Result<void> PeerProcess::reset()
{
    const auto sent = control("POST", QStringLiteral("/__peer/reset"));
    if (!sent)
        return sent.error();
    return Result<void>::success();
}

} // namespace korvane::test
