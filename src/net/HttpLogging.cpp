#include "net/HttpLogging.h"

#include "storage/LogHelper.h"

namespace korvane {

// Developer lines only: off unless the logging rules turn on "korvane.http.debug".
Q_LOGGING_CATEGORY(lcHttp, "korvane.http", QtInfoMsg)

namespace HttpLogging {

void logSendFailure(const QString& errorText)
{
    LogHelper::writeInLog(QStringLiteral("Error handleHttpRequest(). ") + errorText);
}

void logUnexpectedStatus(const QString& status, const QString& reason, const QString& url, const QString& body,
                         bool consoleMessage)
{
    LogHelper::writeInLog(QStringLiteral("Error handleHttpResponse(). Code: ") + status + QStringLiteral(" - message: ") + body);
    QString line = QStringLiteral("Http request has failed: (") + status + QStringLiteral(") ") + reason
        + QStringLiteral(" - Base request url: ") + url;
    if (consoleMessage)
        line += QStringLiteral(" - message: ") + body;
    qCDebug(lcHttp).noquote() << line;
}

void logUnexpectedAnswer(const HttpAnswer& answer, const QString& fallbackUrl)
{
    const bool consoleMessage = answer.status != 412 && answer.status != 500;
    logUnexpectedStatus(QString::number(answer.status), answer.reasonPhrase.value_or(QStringLiteral("null")),
                        answer.request ? displayUrl(answer.request->url) : fallbackUrl, answer.bodyText(), consoleMessage);
}

QString displayUrl(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

} // namespace HttpLogging
} // namespace korvane
