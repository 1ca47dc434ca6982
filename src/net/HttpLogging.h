#pragma once
// The status logging that the Business, Personal and plain helpers share: a log record for an
// unexpected status, and a developer console line (never written to the log file).
#include "net/HttpTypes.h"

#include <QLoggingCategory>

namespace korvane {

Q_DECLARE_LOGGING_CATEGORY(lcHttp)

namespace HttpLogging {

/// "Error handleHttpRequest(). " + the error's text.
void logSendFailure(const QString& errorText);

/// Writes "Error handleHttpResponse(). Code: <status> - message: <body>" to the log and the
/// console line "Http request has failed: (<status>) <reason> - Base request url: <url>", with
/// " - message: <body>" appended unless the status is 412 or 500. `fallbackUrl` stands for the
/// URL when the answer carries no request.
void logUnexpectedStatus(const QString& status, const QString& reason, const QString& url, const QString& body,
                         bool consoleMessage);
void logUnexpectedAnswer(const HttpAnswer& answer, const QString& fallbackUrl);

/// The URL as the console shows it: without user information and without the query (which may
/// carry a token).
QString displayUrl(const QUrl& url);

} // namespace HttpLogging
} // namespace korvane
