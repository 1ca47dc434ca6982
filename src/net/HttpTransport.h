#pragma once
// The one place where the program's requests meet Qt Network. It sends one request and gives back
// what came back, with the rules every helper relies on:
//  - every HTTP status is an answer (Qt reports 4xx and 5xx as errors; here they are answers);
//  - two kinds of time limit (HttpLimits): a deadline bounds the whole exchange, redirects
//    included (a timer aborts the request when it runs out); an inactivity window ends it only
//    when no byte moved for that long, so a large transfer on a slow link goes on while a dead
//    connection still ends;
//  - redirects are followed here, not by Qt. A request that carries credentials (a body, or an
//    authorization, cookie, token or key header) never follows a redirect to another origin
//    (scheme, host and port): the redirect itself is the answer. An https request is never
//    redirected to http, and a redirect chain ends after kMaxRedirects hops;
//  - TLS is always verified against the trust of TlsTrust (no way to turn it off).
// Failures without an answer come back as an Error whose code is a TransportFailure.
#include "core/Result.h"
#include "net/HttpTypes.h"

#include <QCoroTask>
#include <QSslConfiguration>
#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace korvane {

/// How long one send may take; either limit, both or neither.
struct HttpLimits {
    /// Bounds the whole exchange, redirects included, however busy the transfer still is.
    std::optional<std::chrono::milliseconds> deadline;
    /// Ends the exchange when no byte moved either way for this long (the window starts again
    /// with every redirect hop).
    std::optional<std::chrono::milliseconds> inactivity;
};

class HttpTransport {
public:
    static constexpr int kMaxRedirects = 10;

    /// Trusts what TlsTrust trusts plus `extraCas`.
    explicit HttpTransport(const QSslConfiguration& tls);
    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    QCoro::Task<Result<HttpAnswer>> send(HttpRequest request, HttpLimits limits = {});
    /// A send bounded by a deadline only.
    QCoro::Task<Result<HttpAnswer>> send(HttpRequest request, std::chrono::milliseconds deadline)
    {
        return send(std::move(request), HttpLimits{.deadline = deadline, .inactivity = std::nullopt});
    }

    const QSslConfiguration& sslConfiguration() const { return m_tls; }
    void setSslConfiguration(const QSslConfiguration& tls) { m_tls = tls; }

    static TransportFailure failureOf(const Error& error) { return TransportFailure(error.code); }
    /// True when following a redirect to another origin would carry a credential along.
    static bool carriesCredentials(const HttpRequest& request);

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
    QSslConfiguration m_tls;
};

} // namespace korvane
