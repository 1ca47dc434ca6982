#include "net/TlsTrust.h"

#include "storage/LogHelper.h"

#include <QFile>
#include <QMutex>
#include <QSslSocket>

namespace korvane {

namespace {

const QList<QSslCertificate>& systemCertificates()
{
    // Reading the system bundle costs a few milliseconds; it does not change while we run.
    static const QList<QSslCertificate> certificates = QSslConfiguration::systemCaCertificates();
    return certificates;
}

// The same broken setting would otherwise add a record to the log for every request.
void logOnce(const QString& message)
{
    static QMutex mutex;
    static QString lastMessage;
    QMutexLocker lock(&mutex);
    if (message == lastMessage)
        return;
    lastMessage = message;
    qWarning().noquote() << message;
    LogHelper::writeInLog(message);
}

} // namespace

Result<QList<QSslCertificate>> TlsTrust::readCaFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("Cannot read the CA certificate file %1: %2").arg(path, file.errorString())};
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (certificates.isEmpty())
        return Error{QStringLiteral("The file %1 holds no PEM certificate").arg(path)};
    return certificates;
}

Result<QList<QSslCertificate>> TlsTrust::environmentCertificates()
{
    const QString path = qEnvironmentVariable(kExtraCaFileVariable);
    if (path.isEmpty())
        return QList<QSslCertificate>();
    return readCaFile(path);
}

QSslConfiguration TlsTrust::configuration(const QList<QSslCertificate>& extraCas)
{
    QList<QSslCertificate> trusted = systemCertificates();
    if (const auto fromEnvironment = environmentCertificates(); fromEnvironment.ok())
        trusted += fromEnvironment.value();
    else
        logOnce(QStringLiteral("%1 ignored: %2").arg(QLatin1String(kExtraCaFileVariable), fromEnvironment.error().message));
    trusted += extraCas;

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // An explicit list also stops Qt from loading other roots on demand.
    configuration.setCaCertificates(trusted);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return configuration;
}

} // namespace korvane
