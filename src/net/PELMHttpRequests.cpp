#include "net/PELMHttpRequests.h"

#include "net/NetContext.h"
#include "net/TokenHelper.h"
#include "storage/AppDatabase.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/LogHelper.h"

namespace korvane {

namespace {

HttpRequest textRequest(QByteArray method, QUrl uri, HttpHeaders headers, std::optional<QString> body)
{
    return HttpRequest{std::move(method), std::move(uri), std::move(headers),
                       body ? std::optional<QByteArray>(body->toUtf8()) : std::nullopt};
}

HttpRequest formRequest(QByteArray method, QUrl uri, HttpHeaders headers, const QList<QPair<QString, QString>>& fields)
{
    if (!headers.contains(QStringLiteral("Content-Type")))
        headers.set(QStringLiteral("content-type"), QStringLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    return HttpRequest{std::move(method), std::move(uri), std::move(headers), formEncode(fields)};
}

int defaultPort(const QUrl& url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

/// The server URL (scheme, host, port and path prefix) contains `url`.
bool serverContains(const QString& serverUrl, const QUrl& url)
{
    const QUrl server(serverUrl, QUrl::StrictMode);
    if (!server.isValid() || server.host().isEmpty())
        return false;
    if (server.scheme().compare(url.scheme(), Qt::CaseInsensitive) != 0
        || server.host().compare(url.host(), Qt::CaseInsensitive) != 0 || defaultPort(server) != defaultPort(url))
        return false;
    QString prefix = server.path();
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')) && path + QLatin1Char('/') == prefix)
        return true;
    return path.startsWith(prefix);
}

} // namespace

ServerAnswer PELMHttpRequests::outcome(Result<HttpAnswer> sent)
{
    if (sent)
        return std::optional<HttpAnswer>(std::move(sent).value());
    switch (HttpTransport::failureOf(sent.error())) {
    case TransportFailure::Deadline:
        return std::optional<HttpAnswer>(HttpAnswer::substitute(HttpAnswer::kTimedOut));
    case TransportFailure::Connection:
        return std::optional<HttpAnswer>();
    default:
        return sent.error();
    }
}

QCoro::Task<ServerAnswer> PELMHttpRequests::send(HttpRequest request, std::chrono::milliseconds timeout)
{
    ServerAnswer answer = outcome(co_await m_context.transport.send(request, timeout));
    if (!answer || !answer->has_value() || (*answer)->status != 401)
        co_return answer;
    ServerAnswer repeated = co_await onUnauthenticatedResponse(std::move(request), timeout);
    if (!repeated)
        co_return repeated;
    if (repeated->has_value())
        co_return repeated;
    co_return answer;
}

QCoro::Task<ServerAnswer> PELMHttpRequests::get(QUrl uri, HttpHeaders headers)
{
    co_return co_await send(textRequest("GET", std::move(uri), std::move(headers), std::nullopt), m_context.serverTimeout);
}

QCoro::Task<ServerAnswer> PELMHttpRequests::put(QUrl uri, QString body, HttpHeaders headers)
{
    co_return co_await send(textRequest("PUT", std::move(uri), std::move(headers), std::move(body)), m_context.serverTimeout);
}

QCoro::Task<ServerAnswer> PELMHttpRequests::post(QUrl uri, QString body, HttpHeaders headers, bool fromAutofill)
{
    co_return co_await send(textRequest("POST", std::move(uri), std::move(headers), std::move(body)),
                            fromAutofill ? m_context.serverAutofillTimeout : m_context.serverTimeout);
}

QCoro::Task<ServerAnswer> PELMHttpRequests::delete_(QUrl uri, QString body, HttpHeaders headers)
{
    co_return co_await send(textRequest("DELETE", std::move(uri), std::move(headers), std::move(body)), m_context.serverTimeout);
}

QCoro::Task<ServerAnswer> PELMHttpRequests::postWithObjectBody(QUrl uri, QList<QPair<QString, QString>> fields, HttpHeaders headers)
{
    co_return co_await send(formRequest("POST", std::move(uri), std::move(headers), fields), m_context.serverTimeout);
}

QCoro::Task<ServerAnswer> PELMHttpRequests::putWithMapBody(QUrl uri, QList<QPair<QString, QString>> fields, HttpHeaders headers)
{
    co_return co_await send(formRequest("PUT", std::move(uri), std::move(headers), fields), m_context.serverTimeout);
}

std::optional<records::PelmApplication> PELMHttpRequests::spaceForRequest(const HttpRequest& request) const
{
    const auto all = m_context.database.getAllPelmApplications();
    if (!all) {
        LogHelper::writeInLog(QStringLiteral("Cannot read the server spaces: ") + all.error().message);
        return std::nullopt;
    }
    QList<records::PelmApplication> candidates;
    for (const auto& space : *all) {
        if (space.serverUrl && serverContains(*space.serverUrl, request.url))
            candidates.append(space);
    }
    if (candidates.isEmpty())
        return std::nullopt;
    // Two spaces of one server (two users): the one whose token the request carried.
    const QString authorization = request.headers.value(QStringLiteral("Authorization")).value_or(QString());
    for (const auto& space : candidates) {
        const auto stored = m_context.secureStorage().read(space.key());
        if (!stored || !stored->has_value())
            continue;
        const auto record = TokenRecord::fromJsonText(**stored);
        const auto token = record ? record->text(QStringLiteral("accessToken")) : std::nullopt;
        if (token && !token->isEmpty() && authorization == QStringLiteral("Bearer ") + *token)
            return space;
    }
    const auto selected = m_context.database.getPelmApplication();
    if (selected && selected->has_value()) {
        for (const auto& space : candidates) {
            if (space.id == (*selected)->id)
                return space;
        }
    }
    return candidates.first();
}

QCoro::Task<ServerAnswer> PELMHttpRequests::onUnauthenticatedResponse(HttpRequest request, std::chrono::milliseconds timeout)
{
    const auto space = spaceForRequest(request);
    if (!space)
        co_return std::optional<HttpAnswer>();
    const bool refreshed = co_await m_tokens.refreshAccessTokenForPelm(space->id, *space, true);
    if (!refreshed) {
        const QString url = request.url.toString();
        if (!url.contains(QLatin1String("validate_token")) && !url.contains(QLatin1String("api/login-oauth/windows")))
            invalidateToken(*space);
        co_return std::optional<HttpAnswer>();
    }
    const auto record = co_await m_tokens.getTokens(space->id, ApplicationType::Startup);
    const auto token = record ? record->text(QStringLiteral("accessToken")) : std::nullopt;
    request.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token.value_or(QString()));
    // The repeat is answered as it comes, a second 401 included.
    co_return outcome(co_await m_context.transport.send(std::move(request), timeout));
}

void PELMHttpRequests::invalidateToken(const records::PelmApplication& space)
{
    m_tokens.setAppTokenValidity(space.key(), false);
}

} // namespace korvane
