#pragma once
// Requests of the Personal service: its host from the configuration, the Personal space's bearer
// token, and status logging. A transport failure reaches the calling service as an error. A
// request ends when no byte moved for the context's inactivity window (no deadline).
#include "core/Result.h"
#include "net/HttpTypes.h"

#include <QCoroTask>
#include <optional>

namespace korvane {

class NetContext;
class TokenHelper;

using QueryParameters = QList<QPair<QString, QString>>;

class PersonalHttpRequests {
public:
    PersonalHttpRequests(NetContext& context, TokenHelper& tokens) : m_context(context), m_tokens(tokens) {}

    /// "Content-Type", "Accept", "Authorization", "brimvale-platform" "4".
    QCoro::Task<HttpHeaders> createHttpRequestHeader();

    QCoro::Task<Result<HttpAnswer>> get(QString path, std::optional<QueryParameters> queryParameters = std::nullopt);
    QCoro::Task<Result<HttpAnswer>> post(QString path, std::optional<QString> body = std::nullopt);
    QCoro::Task<Result<HttpAnswer>> put(QString path, QString body, std::optional<QueryParameters> queryParameters = std::nullopt);
    QCoro::Task<Result<HttpAnswer>> delete_(QString path, std::optional<QueryParameters> queryParameters = std::nullopt);

    /// Logs every status but 200, 401 and 403; returns the answer unchanged.
    static HttpAnswer handleHttpResponse(HttpAnswer answer);

    /// "https://<personal host>/<path>?<query>".
    QUrl personalUrl(const QString& path, const std::optional<QueryParameters>& query) const;

    static constexpr const char* kPlatform = "4";

private:
    QCoro::Task<Result<HttpAnswer>> send(QByteArray method, QString path, std::optional<QueryParameters> query,
                                         std::optional<QString> body);

    NetContext& m_context;
    TokenHelper& m_tokens;
};

/// Plain requests to a full URL with the caller's headers; never an error: a failed send is the
/// 500 substitute.
class Http {
public:
    explicit Http(NetContext& context) : m_context(context) {}

    /// Adds "brimvale-platform" "4" to `headers` (the caller's map keeps it) and sends.
    QCoro::Task<HttpAnswer> get(const QString& url, HttpHeaders& headers);
    QCoro::Task<HttpAnswer> post(const QString& url, HttpHeaders& headers, const QString& body);

    /// A failure becomes the 500 substitute after a log record.
    static QCoro::Task<HttpAnswer> handleHttpRequest(QCoro::Task<Result<HttpAnswer>> pending);
    /// Logs every status but 200 and 401.
    static HttpAnswer handleHttpResponse(HttpAnswer answer);

private:
    QCoro::Task<HttpAnswer> send(QByteArray method, QString url, HttpHeaders headers, std::optional<QByteArray> body);
    NetContext& m_context;
};

} // namespace korvane
