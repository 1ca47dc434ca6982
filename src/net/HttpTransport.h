#pragma once
// The one place where the program's requests meet Qt Network. It sends one request and gives back
// what came back, with the rules every helper relies on:
//  - every HTTP status is an answer (Qt reports 4xx and 5xx as errors; here they are answers);
//  - an optional deadline bounds the whole exchange, redirects included: a timer aborts the
//    request when it runs out (Qt's transfer time-out only measures inactivity);
//  - redirects are followed here, not by Qt: an "Authorization" or "Cookie" header never follows a
//    redirect to another origin, an https request is never redirected to http, and a redirect
//    chain ends after kMaxRedirects hops;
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

class HttpTransport {
public:
    static constexpr int kMaxRedirects = 10;

    /// Trusts what TlsTrust trusts plus `extraCas`.
    explicit HttpTransport(const QSslConfiguration& tls);
    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    QCoro::Task<Result<HttpAnswer>> send(HttpRequest request,
                                         std::optional<std::chrono::milliseconds> deadline = std::nullopt);

    const QSslConfiguration& sslConfiguration() const { return m_tls; }
    void setSslConfiguration(const QSslConfiguration& tls) { m_tls = tls; }

    static TransportFailure failureOf(const Error& error) { return TransportFailure(error.code); }

private:
    std::unique_ptr<QNetworkAccessManager> m_network;
    QSslConfiguration m_tls;
};

} // namespace korvane
