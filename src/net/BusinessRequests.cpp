#include "net/BusinessRequests.h"

#include "core/ShellEnums.h"
#include "net/HttpLogging.h"
#include "net/NetContext.h"
#include "net/TokenHelper.h"
#include "storage/AppDatabase.h"
#include "storage/LogHelper.h"

#include <QJsonDocument>
#include <QRandomGenerator>

namespace korvane {

namespace {

/// A name or file name inside a quoted header parameter (the form-data encoding of browsers).
QByteArray quotedParameter(const QString& text)
{
    QByteArray out = text.toUtf8();
    out.replace("\r", "%0D").replace("\n", "%0A").replace("\"", "%22");
    return out;
}

QByteArray newBoundary()
{
    QByteArray random(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    return "korvane-boundary-" + random.toHex();
}

} // namespace

QByteArray MultipartForm::encode(const QByteArray& boundary) const
{
    QByteArray out;
    for (const Part& part : parts) {
        out += "--" + boundary + "\r\n";
        out += "Content-Disposition: form-data; name=\"" + quotedParameter(part.name) + "\"";
        if (part.fileName)
            out += "; filename=\"" + quotedParameter(*part.fileName) + "\"";
        out += "\r\n";
        if (!part.contentType.isEmpty())
            out += "Content-Type: " + part.contentType + "\r\n";
        out += "\r\n";
        out += part.data;
        out += "\r\n";
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

BusinessRequests::BusinessRequests(NetContext& context, TokenHelper& tokens, QString basePath)
    : m_context(context), m_tokens(tokens), m_basePath(std::move(basePath))
{
}

BusinessRequests::~BusinessRequests() = default;

std::optional<records::BusinessApplication> BusinessRequests::currentSpace() const
{
    auto space = m_context.database.getBusinessApplication();
    if (!space) {
        LogHelper::writeInLog(QStringLiteral("Cannot read the current Business space: ") + space.error().message);
        return std::nullopt;
    }
    return *space;
}

std::optional<QString> BusinessRequests::getBaseUrl(const std::optional<QString>& url) const
{
    const auto space = currentSpace();
    const std::optional<QString> authority = url ? url : (space ? space->url : std::nullopt);
    if (!authority)
        return std::nullopt;
    QUrl base;
    base.setScheme(QStringLiteral("https"));
    base.setAuthority(*authority);
    base.setPath(QStringLiteral("/api"));
    if (!base.isValid() || base.host().isEmpty())
        return std::nullopt;
    return base.toString(QUrl::FullyEncoded);
}

QCoro::Task<std::optional<QString>> BusinessRequests::getAccessToken(bool forBackup,
                                                                     std::optional<records::BusinessApplication> businessApplication)
{
    std::optional<records::BusinessApplication> space = businessApplication ? businessApplication : currentSpace();
    if (forBackup) {
        const auto authenticator = m_context.database.getAuthenticatorApplication();
        if (authenticator && authenticator->has_value()) {
            const auto linked = m_context.database.getBusinessApplication((*authenticator)->personalIdentifier);
            space = linked ? *linked : std::nullopt;
        }
    }
    if (!space || !space->id)
        co_return QString();
    const auto record = co_await m_tokens.getTokens(*space->id, ApplicationType::PasswordBrimvale);
    if (!record)
        co_return std::nullopt;
    co_return record->text(QStringLiteral("accessToken"));
}

QCoro::Task<HttpHeaders> BusinessRequests::createHttpRequestHeader(std::optional<records::BusinessApplication> businessApp,
                                                                   bool forBackup)
{
    const std::optional<QString> token = co_await getAccessToken(forBackup, std::move(businessApp));
    co_return HttpHeaders{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                          {QStringLiteral("Accept"), QStringLiteral("application/json, text/plain, */*")},
                          {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token.value_or(QString())},
                          {QStringLiteral("brimvale-platform"), QString::fromLatin1(kPlatform)},
                          {QStringLiteral("User-Agent"), QStringLiteral("Korvane mobile/") + NetContext::appVersion()}};
}

QCoro::Task<HttpAnswer> BusinessRequests::send(QByteArray method, QString path, HttpHeaders headers,
                                               std::optional<QString> body, std::optional<QString> providedBaseUrl,
                                               bool offlineWithoutBase)
{
    if (m_context.isOffline())
        co_return HttpAnswer::substitute(HttpAnswer::kOffline);
    const std::optional<QString> base = getBaseUrl(providedBaseUrl);
    if (!base && offlineWithoutBase)
        co_return HttpAnswer::substitute(HttpAnswer::kOffline);
    HttpRequest request{std::move(method), QUrl(base.value_or(QString()) + path, QUrl::StrictMode), std::move(headers),
                        body ? std::optional<QByteArray>(body->toUtf8()) : std::nullopt};
    HttpAnswer answer = co_await handleHttpRequest(m_context.transport.send(std::move(request), m_context.transferLimits()));
    co_return handleHttpResponse(std::move(answer), path);
}

QCoro::Task<HttpAnswer> BusinessRequests::get(QString path, HttpHeaders headers, std::optional<QString> providedBaseUrl)
{
    co_return co_await send("GET", std::move(path), std::move(headers), std::nullopt, std::move(providedBaseUrl), true);
}

QCoro::Task<HttpAnswer> BusinessRequests::put(QString path, HttpHeaders headers, QString body,
                                              std::optional<QString> providedBaseUrl)
{
    co_return co_await send("PUT", std::move(path), std::move(headers), std::move(body), std::move(providedBaseUrl), false);
}

QCoro::Task<HttpAnswer> BusinessRequests::post(QString path, HttpHeaders headers, std::optional<QString> body)
{
    co_return co_await send("POST", std::move(path), std::move(headers), std::move(body), std::nullopt, false);
}

QCoro::Task<HttpAnswer> BusinessRequests::delete_(QString path, HttpHeaders headers, std::optional<QString> body,
                                                  std::optional<QString> providedBaseUrl)
{
    co_return co_await send("DELETE", std::move(path), std::move(headers), std::move(body), std::move(providedBaseUrl), false);
}

QCoro::Task<HttpAnswer> BusinessRequests::handleHttpRequest(QCoro::Task<Result<HttpAnswer>> pending)
{
    Result<HttpAnswer> sent = co_await pending;
    if (sent)
        co_return std::move(sent).value();
    HttpLogging::logSendFailure(sent.error().message);
    co_return HttpAnswer::substitute(HttpAnswer::kSendFailed);
}

HttpAnswer BusinessRequests::handleHttpResponse(HttpAnswer answer, const QString& path)
{
    if (answer.status != 200 && answer.status != 401 && answer.status != 403)
        HttpLogging::logUnexpectedAnswer(answer, path);
    return answer;
}

QCoro::Task<Result<MultipartAnswer>> BusinessRequests::putWithData(QString path, MultipartForm formData)
{
    const std::optional<QString> token = co_await getAccessToken();
    const std::optional<QString> base = getBaseUrl();
    const QByteArray boundary = newBoundary();
    HttpRequest request{"PUT", QUrl(base.value_or(QString()) + path, QUrl::StrictMode),
                        {{QStringLiteral("Accept"), QStringLiteral("application/octet-stream")},
                         {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token.value_or(QString())},
                         {QStringLiteral("Content-Type"), QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(boundary)}},
                        formData.encode(boundary)};
    const Result<HttpAnswer> sent = co_await m_context.transport.send(std::move(request), m_context.transferLimits());
    if (!sent)
        co_return sent.error();
    MultipartAnswer answer;
    answer.statusCode = sent->status;
    answer.statusMessage = sent->reasonPhrase.value_or(QString());
    answer.finalUrl = sent->request ? sent->request->url : QUrl();
    answer.body = sent->body;
    const QByteArray type = sent->header("Content-Type").value_or(QByteArray()).toLower();
    QJsonParseError error;
    const QJsonDocument json = type.contains("json") ? QJsonDocument::fromJson(sent->body, &error) : QJsonDocument();
    if (type.contains("json") && error.error == QJsonParseError::NoError) {
        answer.data = json.isObject() ? QJsonValue(json.object()) : QJsonValue(json.array());
    } else {
        answer.data = sent->bodyText();
    }
    co_return handleMultipartResponse(std::move(answer));
}

MultipartAnswer BusinessRequests::handleMultipartResponse(MultipartAnswer answer)
{
    if (answer.statusCode && (*answer.statusCode == 200 || *answer.statusCode == 401))
        return answer;
    const QString status = answer.statusCode ? QString::number(*answer.statusCode) : QStringLiteral("null");
    const QString body = answer.data.isString() ? answer.data.toString()
                                                : QString::fromUtf8(QJsonDocument::fromVariant(answer.data.toVariant()).toJson(QJsonDocument::Compact));
    const bool consoleMessage = !(answer.statusCode && (*answer.statusCode == 412 || *answer.statusCode == 500));
    HttpLogging::logUnexpectedStatus(status, answer.statusMessage, HttpLogging::displayUrl(answer.finalUrl), body, consoleMessage);
    return answer;
}

} // namespace korvane
