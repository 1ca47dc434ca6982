#include "net/HttpTransport.h"

#include "net/TlsTrust.h"

#include <QCoroNetworkReply>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace korvane {

namespace {

Error failure(TransportFailure kind, QString message)
{
    return Error{std::move(message), int(kind)};
}

TransportFailure classify(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return TransportFailure::Tls;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return TransportFailure::Connection;
    default:
        return TransportFailure::Other;
    }
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80) == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

bool isHttpUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        && !url.host().isEmpty();
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpAnswer answerOf(QNetworkReply* reply, const HttpRequest& request)
{
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute);
    if (reason.isValid())
        answer.reasonPhrase = QString::fromLatin1(reason.toByteArray());
    answer.headers = reply->rawHeaderPairs();
    answer.body = reply->readAll();
    answer.request = HttpRequestLine{request.method, request.url};
    return answer;
}

} // namespace

HttpTransport::HttpTransport(const QSslConfiguration& tls)
    : m_network(std::make_unique<QNetworkAccessManager>()), m_tls(tls)
{
    // Redirects are followed by send(), which knows what may travel along.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpTransport::HttpTransport() : HttpTransport(TlsTrust::configuration()) {}

HttpTransport::~HttpTransport() = default;

bool HttpTransport::carriesCredentials(const HttpRequest& request)
{
    if (request.body)
        return true;
    // Any header named like a credential counts: a false alarm only stops a redirect.
    static const QLatin1String kCredentialWords[] = {QLatin1String("auth"),   QLatin1String("cookie"),
                                                     QLatin1String("token"),  QLatin1String("key"),
                                                     QLatin1String("secret"), QLatin1String("session"),
                                                     QLatin1String("password")};
    for (const auto& [name, value] : request.headers.pairs()) {
        for (const QLatin1String word : kCredentialWords) {
            if (name.contains(word, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

QCoro::Task<Result<HttpAnswer>> HttpTransport::send(HttpRequest request, HttpLimits limits)
{
    const QDeadlineTimer until = limits.deadline ? QDeadlineTimer(*limits.deadline) : QDeadlineTimer(QDeadlineTimer::Forever);
    // Decided once, on the request as the caller made it: a 303 that drops the body does not
    // make the token in its headers, or the body already sent, any less of a secret.
    const bool mayLeaveOrigin = !carriesCredentials(request);
    for (int hop = 0;; ++hop) {
        if (!isHttpUrl(request.url))
            co_return failure(TransportFailure::Other,
                              QStringLiteral("Invalid request address: ") + request.url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));

        QNetworkRequest qrequest(request.url);
        qrequest.setSslConfiguration(m_tls);
        qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        qrequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        qrequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        // Qt's transfer time-out is an inactivity window: it starts again whenever a byte moves.
        qrequest.setTransferTimeout(limits.inactivity ? int(std::max<qint64>(1, limits.inactivity->count())) : 0);
        for (const auto& [name, value] : request.headers.pairs())
            qrequest.setRawHeader(name.toUtf8(), value.toUtf8());
        // A text body without a type is sent as what it is, not as Qt's form default.
        if (request.body && !request.headers.contains(QStringLiteral("Content-Type")))
            qrequest.setRawHeader("Content-Type", "text/plain; charset=utf-8");
        // A POST or PUT without body still says so: servers refuse one without a length.
        if (!request.body && (request.method == "POST" || request.method == "PUT" || request.method == "PATCH"))
            qrequest.setHeader(QNetworkRequest::ContentLengthHeader, 0);

        if (until.hasExpired())
            co_return failure(TransportFailure::Deadline, QStringLiteral("The request timed out"));

        QNetworkReply* reply = request.body ? m_network->sendCustomRequest(qrequest, request.method, *request.body)
                                            : m_network->sendCustomRequest(qrequest, request.method, static_cast<QIODevice*>(nullptr));
        bool timedOut = false;
        QTimer timer;
        if (!until.isForever()) {
            timer.setSingleShot(true);
            QObject::connect(&timer, &QTimer::timeout, reply, [&timedOut, reply] {
                timedOut = true;
                reply->abort();
            });
            timer.start(std::max<qint64>(0, until.remainingTime()));
        }
        co_await reply;
        timer.stop();
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });

        if (timedOut)
            co_return failure(TransportFailure::Deadline, QStringLiteral("The request timed out"));
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || status.toInt() <= 0) {
            const QNetworkReply::NetworkError error = reply->error();
            // Nothing else cancels the reply: a cancel or time-out here is the inactivity window.
            if (limits.inactivity && (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError))
                co_return failure(TransportFailure::Deadline,
                                  QStringLiteral("The request stalled: no data moved for %1 ms").arg(limits.inactivity->count()));
            co_return failure(error == QNetworkReply::NoError ? TransportFailure::Other : classify(error),
                              reply->errorString());
        }

        HttpAnswer answer = answerOf(reply, request);
        const QByteArray location = answer.header("Location").value_or(QByteArray());
        if (!isRedirect(answer.status) || location.isEmpty())
            co_return answer;

        const QUrl next = request.url.resolved(QUrl::fromEncoded(location));
        // Never down to plain http, never to anything but http(s): the redirect itself is the answer.
        if (!isHttpUrl(next) || (request.url.scheme() == QLatin1String("https") && next.scheme() != QLatin1String("https")))
            co_return answer;
        if (hop >= kMaxRedirects)
            co_return failure(TransportFailure::Other, QStringLiteral("Too many redirects"));

        // A credential never reaches another origin: the redirect itself is the answer.
        if (!sameOrigin(request.url, next) && !mayLeaveOrigin)
            co_return answer;
        const bool becomesGet = (answer.status == 303 && request.method != "HEAD")
            || ((answer.status == 301 || answer.status == 302) && request.method == "POST");
        if (becomesGet) {
            request.method = "GET";
            request.body.reset();
            request.headers.remove(QStringLiteral("Content-Type"));
        }
        request.url = next;
    }
}

} // namespace korvane
