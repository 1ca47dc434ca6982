// The server's refresh grant: form fields "grant_type" "refresh_token", "refresh_token",
// "client_id" "korvane", "clientVersion", "clientApp", "platform" and "scope". A refresh token
// is one this endpoint issued (an unsigned JWT of type "server-refresh") or one a test made in
// that form; each is used once. The access token carries a session key ("Varnholt.SessionKey").
#include "ServerTokenService.h"

#include "PeerTokens.h"
#include "RouteRegistry.h"

#include <mutex>
#include <set>

namespace peer {

namespace {

constexpr std::int64_t kLifetime = 3600;

class ServerTokens {
public:
    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_used.clear();
    }

    PeerResponse token(const PeerRequest& request)
    {
        const Fields form = parseForm(request.body);
        if (field(form, "client_id").value_or("") != "korvane")
            return oauthError(400, "invalid_client");
        if (field(form, "grant_type").value_or("") != "refresh_token")
            return oauthError(400, "unsupported_grant_type");
        const auto claims = jwtPayload(field(form, "refresh_token").value_or(""));
        std::lock_guard lock(m_mutex);
        if (!claims || claims->value("typ", "") != "server-refresh" || !claims->value("jti", Json()).is_string()
            || m_used.count(claims->value("jti", "")))
            return oauthError(400, "invalid_grant");
        m_used.insert(claims->value("jti", ""));
        const std::int64_t now = nowSeconds();
        const std::string subject = claims->value("sub", "server-user");
        const Json access{{"typ", "server-access"},
                          {"sub", subject},
                          {"iat", now},
                          {"exp", now + kLifetime},
                          {"Varnholt.SessionKey", base64UrlEncode(randomHex(16))}};
        const Json refresh{{"typ", "server-refresh"}, {"sub", subject}, {"iat", now}, {"jti", randomHex(12)}};
        const Json id{{"typ", "server-id"}, {"sub", subject}, {"iat", now}, {"exp", now + kLifetime}};
        return jsonAnswer(200, Json{{"access_token", makeJwt(access)},
                                    {"refresh_token", makeJwt(refresh)},
                                    {"id_token", makeJwt(id)},
                                    {"token_type", "Bearer"},
                                    {"expires_in", kLifetime}});
    }

private:
    std::mutex m_mutex;
    std::set<std::string> m_used;
};

} // namespace

void registerServerTokenService(RouteRegistry& routes)
{
    static ServerTokens tokens;
    routes.onReset([] { tokens.reset(); });
    routes.add("POST", "(/.*)?/api/connect/token", [](const PeerRequest& r) { return tokens.token(r); });
}

} // namespace peer
