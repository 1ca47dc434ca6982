#pragma once
// The base of every client of the Business cloud API: the base URL of a Business space, the
// headers with the space's bearer token, the sends and the treatment of what comes back.
//
// get, put, post and delete_ never fail: offline they answer 418 without sending, a send that
// fails answers 500 with an empty body (after logging), and every real answer, whatever its
// status, is handed back after an unexpected status was logged. The subclasses compare the
// status with 200 and read the body themselves. No request has a deadline: each ends when no byte
// moved for the context's inactivity window, so a large attachment on a slow link is not cut.
#include "core/Result.h"
#include "net/HttpTypes.h"
#include "records/local/Spaces.h"

#include <QCoroTask>
#include <QJsonValue>
#include <optional>

namespace korvane {

class NetContext;
class TokenHelper;

/// A multipart/form-data body: named parts, a file part with a file name.
struct MultipartForm {
    struct Part {
        QString name;
        QByteArray data;
        std::optional<QString> fileName;
        QByteArray contentType; ///< Empty: none for a field, "application/octet-stream" for a file.
    };
    QList<Part> parts;

    void addField(const QString& name, const QString& value) { parts.append({name, value.toUtf8(), std::nullopt, {}}); }
    void addFile(const QString& name, const QByteArray& bytes, const QString& fileName,
                 const QByteArray& contentType = "application/octet-stream")
    {
        parts.append({name, bytes, fileName, contentType});
    }
    /// The encoded body and its boundary.
    QByteArray encode(const QByteArray& boundary) const;
};

/// The answer of a multipart upload.
struct MultipartAnswer {
    std::optional<int> statusCode;
    QString statusMessage;
    QUrl finalUrl;
    QByteArray body;
    /// The body decoded: JSON when the answer says it is JSON (and it parses), else its text.
    QJsonValue data;
};

class BusinessRequests {
public:
    explicit BusinessRequests(NetContext& context, TokenHelper& tokens, QString basePath = {});
    virtual ~BusinessRequests();

    /// The resource path of the subclass ("/vaults", "/users", ...).
    const QString& basePath() const { return m_basePath; }

    /// "https://<url or the current space's host>/api"; none without either.
    std::optional<QString> getBaseUrl(const std::optional<QString>& url = std::nullopt) const;
    /// The access token of the given (or current) Business space, refreshed when due; with
    /// `forBackup`, the space linked to the authenticator. "" without a space, none without record.
    QCoro::Task<std::optional<QString>> getAccessToken(bool forBackup = false,
                                                       std::optional<records::BusinessApplication> businessApplication = std::nullopt);
    /// "Content-Type", "Accept", "Authorization", "brimvale-platform" "10", "User-Agent".
    QCoro::Task<HttpHeaders> createHttpRequestHeader(std::optional<records::BusinessApplication> businessApp = std::nullopt,
                                                     bool forBackup = false);

    QCoro::Task<HttpAnswer> get(QString path, HttpHeaders headers, std::optional<QString> providedBaseUrl = std::nullopt);
    QCoro::Task<HttpAnswer> put(QString path, HttpHeaders headers, QString body,
                                std::optional<QString> providedBaseUrl = std::nullopt);
    /// Always to the current Business space.
    QCoro::Task<HttpAnswer> post(QString path, HttpHeaders headers, std::optional<QString> body = std::nullopt);
    QCoro::Task<HttpAnswer> delete_(QString path, HttpHeaders headers, std::optional<QString> body = std::nullopt,
                                    std::optional<QString> providedBaseUrl = std::nullopt);
    /// A PUT of multipart form data to the current space, with no offline test; every status is
    /// an answer, a transport failure is an error.
    QCoro::Task<Result<MultipartAnswer>> putWithData(QString path, MultipartForm formData);

    /// Waits for a send: a failure becomes the 500 substitute after a log record.
    static QCoro::Task<HttpAnswer> handleHttpRequest(QCoro::Task<Result<HttpAnswer>> pending);
    /// Logs an unexpected status; returns the answer unchanged.
    static HttpAnswer handleHttpResponse(HttpAnswer answer, const QString& path);
    static MultipartAnswer handleMultipartResponse(MultipartAnswer answer);

    static constexpr const char* kPlatform = "10";

protected:
    NetContext& m_context;
    TokenHelper& m_tokens;

private:
    QCoro::Task<HttpAnswer> send(QByteArray method, QString path, HttpHeaders headers, std::optional<QString> body,
                                 std::optional<QString> providedBaseUrl, bool offlineWithoutBase);
    std::optional<records::BusinessApplication> currentSpace() const;

    QString m_basePath;
};

} // namespace korvane
