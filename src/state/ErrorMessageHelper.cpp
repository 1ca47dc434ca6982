#include "state/ErrorMessageHelper.h"

#include "core/AppLocalizations.h"
#include "net/HttpTransport.h"
#include "storage/LogHelper.h"

namespace korvane {

namespace {

// The TLS layer names an unverifiable certificate in its own words; Qt's texts all say
// "certificate" where OpenSSL's say CERTIFICATE_VERIFY_FAILED.
bool isCertificateFailure(const QString& message)
{
    return message.contains(QLatin1String("CERTIFICATE_VERIFY_FAILED")) || message.contains(QLatin1String("certificate"), Qt::CaseInsensitive);
}

QString transportMessage(const Error& error)
{
    switch (HttpTransport::failureOf(error)) {
    case TransportFailure::Connection:
        return ErrorMessageHelper::kNoConnection;
    case TransportFailure::Deadline:
        return ErrorMessageHelper::kTimedOut;
    case TransportFailure::Other:
        return ErrorMessageHelper::kProtocol;
    case TransportFailure::Tls:
        if (isCertificateFailure(error.message)) {
            LogHelper::writeInLog(error.message.trimmed());
            return tr_(QStringLiteral("CertificateValidationFailedCheckWithAdministrator"));
        }
        return tr_(ErrorMessageHelper::kSecureConnection);
    }
    return tr_(QStringLiteral("AnErrorOccured"));
}

} // namespace

QString ErrorMessageHelper::httpError(const RequestError& error)
{
    switch (error.origin) {
    case RequestError::Origin::Transport:
        return transportMessage(error.error);
    case RequestError::Origin::Reading:
        return kBadFormat;
    case RequestError::Origin::Text:
        return error.error.message;
    }
    return tr_(QStringLiteral("AnErrorOccured"));
}

} // namespace korvane
