#include "net/PersonalHttpRequests.h"

#include "net/BusinessRequests.h"
#include "net/HttpLogging.h"
#include "net/NetContext.h"
#include "net/TokenHelper.h"
#include "storage/AppDatabase.h"
#include "storage/LogHelper.h"

namespace korvane {

// ---- Personal --------------------------------------------------------------------------------------

QCoro::Task<HttpHeaders> PersonalHttpRequests::createHttpRequestHeader()
{
    // The Personal space of the selected context, and its record after the refresh that the
    // selected context's type calls for.
    std::optional<QString> token;
    const auto space = m_context.database.getPersonalApplication();
    if (!space)
        LogHelper::writeInLog(QStringLiteral("Cannot read the Personal space: ") + space.error().message);
    if (space && space->has_value() && (*space)->id) {
        const auto record = co_await m_tokens.getTokens((*space)->id);
        if (record)
            token = record->text(QStringLiteral("accessToken"));
    }
    co_return HttpHeaders{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                          {QStringLiteral("Accept"), QStringLiteral("application/json, text/plain, */*")},
                          {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token.value_or(QString())},
                          {QStringLiteral("brimvale-platform"), QString::fromLatin1(kPlatform)}};
}

QUrl PersonalHttpRequests::personalUrl(const QString& path, const std::optional<QueryParameters>& query) const
{
    const QString absolute = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    return NetContext::httpsUrl(m_context.setting(QStringLiteral("personal_origin_server")), absolute,
                                query.value_or(QueryParameters()));
}

QCoro::Task<Result<HttpAnswer>> PersonalHttpRequests::send(QByteArray method, QString path,
                                                           std::optional<QueryParameters> query, std::optional<QString> body)
{
    HttpHeaders headers = co_await createHttpRequestHeader();
    HttpRequest request{std::move(method), personalUrl(path, query), std::move(headers),
                        body ? std::optional<QByteArray>(body->toUtf8()) : std::nullopt};
    Result<HttpAnswer> sent = co_await m_context.transport.send(std::move(request), m_context.transferLimits());
    if (!sent)
        co_return sent.error();
    co_return handleHttpResponse(std::move(sent).value());
}

QCoro::Task<Result<HttpAnswer>> PersonalHttpRequests::get(QString path, std::optional<QueryParameters> queryParameters)
{
    co_return co_await send("GET", std::move(path), std::move(queryParameters), std::nullopt);
}

QCoro::Task<Result<HttpAnswer>> PersonalHttpRequests::post(QString path, std::optional<QString> body)
{
    co_return co_await send("POST", std::move(path), std::nullopt, std::move(body));
}

QCoro::Task<Result<HttpAnswer>> PersonalHttpRequests::put(QString path, QString body, std::optional<QueryParameters> queryParameters)
{
    co_return co_await send("PUT", std::move(path), std::move(queryParameters), std::move(body));
}

QCoro::Task<Result<HttpAnswer>> PersonalHttpRequests::delete_(QString path, std::optional<QueryParameters> queryParameters)
{
    co_return co_await send("DELETE", std::move(path), std::move(queryParameters), std::nullopt);
}

HttpAnswer PersonalHttpRequests::handleHttpResponse(HttpAnswer answer)
{
    if (answer.status != 200 && answer.status != 401 && answer.status != 403)
        HttpLogging::logUnexpectedAnswer(answer, QStringLiteral("null"));
    return answer;
}

// ---- plain -----------------------------------------------------------------------------------------

QCoro::Task<HttpAnswer> Http::get(const QString& url, HttpHeaders& headers)
{
    headers.set(QStringLiteral("brimvale-platform"), QString::fromLatin1(PersonalHttpRequests::kPlatform));
    return send("GET", url, headers, std::nullopt);
}

QCoro::Task<HttpAnswer> Http::post(const QString& url, HttpHeaders& headers, const QString& body)
{
    headers.set(QStringLiteral("brimvale-platform"), QString::fromLatin1(PersonalHttpRequests::kPlatform));
    return send("POST", url, headers, body.toUtf8());
}

QCoro::Task<HttpAnswer> Http::send(QByteArray method, QString url, HttpHeaders headers, std::optional<QByteArray> body)
{
    HttpRequest request{std::move(method), QUrl(url, QUrl::StrictMode), std::move(headers), std::move(body)};
    HttpAnswer answer = co_await handleHttpRequest(m_context.transport.send(std::move(request), m_context.clientTimeout));
    co_return handleHttpResponse(std::move(answer));
}

QCoro::Task<HttpAnswer> Http::handleHttpRequest(QCoro::Task<Result<HttpAnswer>> pending)
{
    co_return co_await BusinessRequests::handleHttpRequest(std::move(pending));
}

HttpAnswer Http::handleHttpResponse(HttpAnswer answer)
{
    if (answer.status != 200 && answer.status != 401)
        HttpLogging::logUnexpectedAnswer(answer, QStringLiteral("null"));
    return answer;
}

} // namespace korvane
