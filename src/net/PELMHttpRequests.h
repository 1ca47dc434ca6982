#pragma once
// Every request to a server space: a full URL and headers the caller built, a time limit after
// which the caller gets the 504 substitute, no answer at all after a connection failure, and one
// token refresh and repeat when the server answers 401.
//
// The refresh after a 401 is made for the server space the request went to (its server URL
// must contain the request's URL), never for another: a 401 from a server no space belongs to is
// handed back as it is.
#include "core/Result.h"
#include "net/HttpTypes.h"
#include "records/local/Spaces.h"

#include <QCoroTask>
#include <chrono>
#include <optional>

namespace korvane {

class NetContext;
class TokenHelper;

/// An answer, or none after a connection failure; an error for anything else (a TLS failure, an
/// invalid URL, a malformed answer).
using ServerAnswer = Result<std::optional<HttpAnswer>>;

class PELMHttpRequests {
public:
    PELMHttpRequests(NetContext& context, TokenHelper& tokens) : m_context(context), m_tokens(tokens) {}

    QCoro::Task<ServerAnswer> get(QUrl uri, HttpHeaders headers);
    QCoro::Task<ServerAnswer> put(QUrl uri, QString body, HttpHeaders headers);
    /// `fromAutofill`: the long time limit of the autofill search.
    QCoro::Task<ServerAnswer> post(QUrl uri, QString body, HttpHeaders headers, bool fromAutofill = false);
    QCoro::Task<ServerAnswer> delete_(QUrl uri, QString body, HttpHeaders headers);
    /// The fields form-encoded (application/x-www-form-urlencoded), in their order.
    QCoro::Task<ServerAnswer> postWithObjectBody(QUrl uri, QList<QPair<QString, QString>> fields, HttpHeaders headers);
    QCoro::Task<ServerAnswer> putWithMapBody(QUrl uri, QList<QPair<QString, QString>> fields, HttpHeaders headers);

    /// After a 401: refreshes the request's space without the expiry test and sends the request
    /// again with the new token. None when there is no such space or the refresh failed (the space
    /// is then marked invalid, unless the URL is a token check or the Windows sign-in).
    QCoro::Task<ServerAnswer> onUnauthenticatedResponse(HttpRequest request, std::chrono::milliseconds timeout);
    /// Marks the space's token invalid: the shells show its reconnect form.
    void invalidateToken(const records::PelmApplication& space);

    /// The server space whose server URL contains `url`: the one whose stored token the request
    /// carries, else the selected one, else the first; none when no space's URL contains it.
    std::optional<records::PelmApplication> spaceForRequest(const HttpRequest& request) const;

private:
    QCoro::Task<ServerAnswer> send(HttpRequest request, std::chrono::milliseconds timeout);
    static ServerAnswer outcome(Result<HttpAnswer> sent);

    NetContext& m_context;
    TokenHelper& m_tokens;
};

} // namespace korvane
