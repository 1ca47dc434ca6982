// The identity service as the client sees it (see IdentityService.h).
//
// Its own conventions, which the client does not rely on beyond what it reads:
//  - "expires_in" of the device authorization is an instant (seconds since the epoch), not a
//    lifetime; the code lives 600 seconds; the verification page approves or denies a user code;
//  - tokens are unsigned JWTs: access tokens live an hour, refresh tokens ("rexp") thirty days
//    and are used once (a second use is refused with "invalid_grant"), a sign-out ends the
//    session ("sid") of its id token together with the session's other tokens;
//  - with a "public_key" the id token's "private_key" claim carries the user's private key
//    encrypted for it (the client's crypto library opens it);
//  - a pairing code names its account before its first ".".
#include "IdentityService.h"

#include "PeerTokens.h"
#include "RouteRegistry.h"

#include "korvanecrypto.h"

#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

namespace peer {

namespace {

constexpr std::int64_t kDeviceCodeLifetime = 600;
constexpr std::int64_t kAccessLifetime = 3600;
constexpr std::int64_t kRefreshLifetime = 30 * 86400;
const char* const kDefaultUser = "user@korvane.test";

struct DeviceGrant {
    std::string userCode;
    std::string loginHint;
    std::string publicKey; // raw bytes, empty when none
    std::string state = "pending";
    std::int64_t expiresAt = 0;
    std::string username;
};

struct User {
    std::string id;
    std::string publicKey;
    std::string privateKey;
};

struct Pairing {
    std::string username;
    std::string deviceToken;
    std::string keyHandle;
    std::string pubkey;              // single sign-on only
    std::string encryptedPrivateKey; // single sign-on only
};

class Identity {
public:
    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_grants.clear();
        m_users.clear();
        m_usedRefreshTokens.clear();
        m_endedSessions.clear();
        m_sso.clear();
        m_mfa.clear();
    }

    PeerResponse deviceAuthorization(const PeerRequest& request)
    {
        const Fields form = parseForm(request.body);
        if (field(form, "client_id").value_or("").empty())
            return oauthError(400, "invalid_client", "client_id is required");
        DeviceGrant grant;
        if (const auto key = field(form, "public_key"); key && !key->empty()) {
            const auto bytes = base64UrlDecode(*key);
            if (!bytes || bytes->size() != KC_KEY_PAIR_SIZE)
                return oauthError(400, "invalid_request", "public_key is not a public key");
            grant.publicKey = *bytes;
        }
        grant.loginHint = field(form, "login_hint").value_or("");
        grant.expiresAt = nowSeconds() + kDeviceCodeLifetime;
        std::string userCode = randomHex(4);
        for (char& c : userCode)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        grant.userCode = userCode;
        const std::string deviceCode = randomHex(16);
        {
            std::lock_guard lock(m_mutex);
            m_grants[deviceCode] = grant;
        }
        const std::string page = "https://" + hostOf(request) + "/auth/device?user_code=" + userCode;
        return jsonAnswer(200, Json{{"device_code", deviceCode},
                                    {"user_code", userCode},
                                    {"verification_uri", page},
                                    {"expires_in", grant.expiresAt},
                                    {"interval", 1}});
    }

    PeerResponse verificationPage(const PeerRequest& request)
    {
        const std::string code = field(parseForm(request.query), "user_code").value_or("");
        const std::string html = "<!doctype html><title>Sign in</title><p>Code " + code
            + "</p><form method=post action=/auth/device/approve><input type=hidden name=user_code value=\"" + code
            + "\"><button>Allow</button></form><form method=post action=/auth/device/deny><input type=hidden "
              "name=user_code value=\""
            + code + "\"><button>Deny</button></form>";
        return PeerResponse{200, {{"Content-Type", "text/html; charset=utf-8"}}, html};
    }

    PeerResponse decide(const PeerRequest& request, bool approve)
    {
        const Fields form = parseForm(request.body);
        const std::string code = field(form, "user_code").value_or("");
        std::lock_guard lock(m_mutex);
        for (auto& [deviceCode, grant] : m_grants) {
            if (grant.userCode != code || grant.state != "pending")
                continue;
            grant.state = approve ? "approved" : "denied";
            grant.username = field(form, "username").value_or(grant.loginHint.empty() ? kDefaultUser : grant.loginHint);
            return jsonAnswer(200, Json::object());
        }
        return jsonAnswer(404, Json{{"error", "unknown user code"}});
    }

    PeerResponse token(const PeerRequest& request)
    {
        const Fields form = parseForm(request.body);
        if (field(form, "client_id").value_or("").empty())
            return oauthError(400, "invalid_client", "client_id is required");
        const std::string grantType = field(form, "grant_type").value_or("");
        if (grantType == "urn:ietf:params:oauth:grant-type:device_code")
            return deviceCodeGrant(field(form, "device_code").value_or(""));
        if (grantType == "refresh_token")
            return refreshGrant(field(form, "refresh_token").value_or(""));
        if (grantType == "on_behalf_of")
            return onBehalfOfGrant(field(form, "access_token").value_or(""));
        return oauthError(400, "unsupported_grant_type");
    }

    PeerResponse logout(const PeerRequest& request)
    {
        const auto idToken = field(parseForm(request.query), "hint_id_token");
        const auto claims = idToken ? jwtPayload(*idToken) : std::nullopt;
        if (!claims || claims->value("typ", "") != "id")
            return oauthError(400, "invalid_request", "hint_id_token is not an id token");
        std::lock_guard lock(m_mutex);
        m_endedSessions.insert(claims->value("sid", ""));
        return jsonAnswer(200, Json::object());
    }

    PeerResponse publicKey(const PeerRequest& request)
    {
        if (!signedInUser(request))
            return oauthError(401, "invalid_token");
        const std::string username = field(parseForm(request.query), "username").value_or("");
        std::lock_guard lock(m_mutex);
        const auto it = m_users.find(username);
        if (it == m_users.end())
            return jsonAnswer(404, Json{{"error", "unknown user"}});
        return jsonAnswer(200, Json{{"userId", it->second.id}, {"pubkey", base64UrlEncode(it->second.publicKey)}});
    }

    PeerResponse pairMfa(const PeerRequest& request)
    {
        const Json body = Json::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object() || !body.value("device_token", Json()).is_string()
            || !body.value("device_type", Json()).is_string() || !body.value("korvaneVersion", Json()).is_string())
            return jsonAnswer(400, Json{{"error", "device_type, device_token and korvaneVersion are required"}});
        const std::string code = percentDecode(request.captures.at(0), false);
        std::lock_guard lock(m_mutex);
        m_mfa.push_back({accountOf(code), body["device_token"].get<std::string>(), randomHex(8), {}, {}});
        return jsonAnswer(200, Json::object());
    }

    PeerResponse pairSso(const PeerRequest& request)
    {
        const std::string code = field(parseForm(request.query), "authn_code").value_or("");
        const Json body = Json::parse(request.body, nullptr, false);
        const auto text = [&](const char* key) { return body.is_object() && body.value(key, Json()).is_string(); };
        if (code.empty() || !text("pubkey") || !text("encryptedPrivateKey") || !text("deviceType") || !text("deviceToken")
            || !text("korvaneVersion"))
            return jsonAnswer(400, Json{{"error", "authn_code and the pairing fields are required"}});
        std::lock_guard lock(m_mutex);
        m_sso.push_back({accountOf(code), body["deviceToken"].get<std::string>(), randomHex(8),
                         body["pubkey"].get<std::string>(), body["encryptedPrivateKey"].get<std::string>()});
        return jsonAnswer(200, Json::object());
    }

    PeerResponse privateKeys(const PeerRequest& request)
    {
        if (!signedInUser(request))
            return oauthError(401, "invalid_token");
        const Fields query = parseForm(request.query);
        const std::string oldToken = field(query, "old_token").value_or("");
        std::set<std::string> usernames;
        const std::string list = field(query, "usernames").value_or("");
        for (size_t start = 0; start <= list.size();) {
            const size_t comma = std::min(list.find(',', start), list.size());
            if (comma > start)
                usernames.insert(list.substr(start, comma - start));
            start = comma + 1;
        }
        Json items = Json::array();
        std::lock_guard lock(m_mutex);
        for (const auto& pairing : m_sso) {
            if (usernames.count(pairing.username) && pairing.deviceToken == oldToken)
                items.push_back(Json{{"username", pairing.username}, {"encryptedPrivateKey", pairing.encryptedPrivateKey}});
        }
        return jsonAnswer(200, items);
    }

    PeerResponse updatePairings(const PeerRequest& request)
    {
        if (!signedInUser(request))
            return oauthError(401, "invalid_token");
        const Json body = Json::parse(request.body, nullptr, false);
        if (body.is_discarded() || !body.is_object() || !body.value("oldToken", Json()).is_string()
            || !body.value("newToken", Json()).is_string() || !body.value("updates", Json()).is_array())
            return jsonAnswer(400, Json{{"error", "oldToken, newToken and updates are required"}});
        const std::string oldToken = body["oldToken"].get<std::string>();
        const std::string newToken = body["newToken"].get<std::string>();
        Json affected = Json::array();
        Json unaffected = Json::array();
        std::lock_guard lock(m_mutex);
        for (const Json& update : body["updates"]) {
            const std::string username = update.value("username", Json()).is_string() ? update["username"].get<std::string>() : "";
            const std::string type = update.value("pairingType", Json()).is_string() ? update["pairingType"].get<std::string>() : "";
            bool found = false;
            if (type == "encryption" && update.value("newEncryptedPrivateKey", Json()).is_string()) {
                for (auto& pairing : m_sso) {
                    if (pairing.username != username || pairing.deviceToken != oldToken)
                        continue;
                    pairing.encryptedPrivateKey = update["newEncryptedPrivateKey"].get<std::string>();
                    pairing.deviceToken = newToken;
                    affected.push_back(Json{{"keyHandle", pairing.keyHandle}});
                    found = true;
                }
            } else if (type == "mfa") {
                for (auto& pairing : m_mfa) {
                    if (pairing.username != username)
                        continue;
                    pairing.deviceToken = newToken;
                    affected.push_back(Json{{"keyHandle", pairing.keyHandle}});
                    found = true;
                }
            }
            if (!found)
                unaffected.push_back(Json{{"username", username}, {"reason", "not_found"}, {"pairingType", type}});
        }
        return jsonAnswer(200, Json{{"affected", affected}, {"unaffected", unaffected}});
    }

private:
    static std::string accountOf(const std::string& code) { return code.substr(0, code.find('.')); }

    /// The signed-in user of a request with a live access token.
    std::optional<std::string> signedInUser(const PeerRequest& request)
    {
        const auto token = bearerToken(request);
        const auto claims = token ? jwtPayload(*token) : std::nullopt;
        if (!claims || claims->value("typ", "") != "access" || claims->value("exp", std::int64_t(0)) <= nowSeconds())
            return std::nullopt;
        std::lock_guard lock(m_mutex);
        if (m_endedSessions.count(claims->value("sid", "")))
            return std::nullopt;
        return claims->value("email", "");
    }

    // Called with the mutex held.
    User& userNamed(const std::string& username)
    {
        auto it = m_users.find(username);
        if (it != m_users.end())
            return it->second;
        User user;
        user.id = randomHex(16);
        user.privateKey.assign(KC_KEY_PAIR_SIZE, '\0');
        user.publicKey.assign(KC_KEY_PAIR_SIZE, '\0');
        if (GenerateKeyPair(reinterpret_cast<uint8_t*>(user.privateKey.data()), KC_KEY_PAIR_SIZE,
                            reinterpret_cast<uint8_t*>(user.publicKey.data()), KC_KEY_PAIR_SIZE) != 0)
            throw std::runtime_error("cannot make a key pair");
        return m_users.emplace(username, std::move(user)).first->second;
    }

    // Called with the mutex held.
    PeerResponse issue(const std::string& username, const std::string& sid, const std::string& publicKey)
    {
        const User& user = userNamed(username);
        const std::int64_t now = nowSeconds();
        Json idClaims{{"typ", "id"},
                      {"sub", user.id},
                      {"email", username},
                      {"name", username},
                      {"preferred_username", username},
                      {"username", username},
                      {"iat", now},
                      {"exp", now + kAccessLifetime},
                      {"sid", sid}};
        if (!publicKey.empty()) {
            std::string sealed(size_t(EncryptAsymmetricSize(std::int64_t(user.privateKey.size()), 0)), '\0');
            const std::int64_t n = EncryptAsymmetric(reinterpret_cast<const uint8_t*>(user.privateKey.data()),
                                                     std::int64_t(user.privateKey.size()),
                                                     reinterpret_cast<const uint8_t*>(publicKey.data()),
                                                     std::int64_t(publicKey.size()), reinterpret_cast<uint8_t*>(sealed.data()),
                                                     std::int64_t(sealed.size()), 0);
            if (n < 0)
                throw std::runtime_error("cannot encrypt the private key");
            sealed.resize(size_t(n));
            idClaims["private_key"] = base64UrlEncode(sealed);
        }
        const Json access{{"typ", "access"}, {"sub", user.id}, {"email", username}, {"name", username},
                          {"iat", now},      {"exp", now + kAccessLifetime},        {"sid", sid}};
        const Json refresh{{"typ", "refresh"}, {"sub", user.id},      {"email", username},
                           {"iat", now},       {"rexp", now + kRefreshLifetime}, {"jti", randomHex(12)}, {"sid", sid}};
        return jsonAnswer(200, Json{{"access_token", makeJwt(access)},
                                    {"refresh_token", makeJwt(refresh)},
                                    {"id_token", makeJwt(idClaims)},
                                    {"token_type", "Bearer"},
                                    {"expires_in", kAccessLifetime}});
    }

    PeerResponse deviceCodeGrant(const std::string& deviceCode)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_grants.find(deviceCode);
        if (it == m_grants.end())
            return oauthError(400, "invalid_grant", "unknown device code");
        const DeviceGrant grant = it->second;
        if (nowSeconds() >= grant.expiresAt) {
            m_grants.erase(it);
            return oauthError(400, "expired_token");
        }
        if (grant.state == "pending")
            return oauthError(400, "authorization_pending");
        m_grants.erase(it);
        if (grant.state == "denied")
            return oauthError(400, "access_denied");
        return issue(grant.username, randomHex(8), grant.publicKey);
    }

    PeerResponse refreshGrant(const std::string& refreshToken)
    {
        const auto claims = jwtPayload(refreshToken);
        std::lock_guard lock(m_mutex);
        if (!claims || claims->value("typ", "") != "refresh" || claims->value("rexp", std::int64_t(0)) <= nowSeconds()
            || !claims->value("jti", Json()).is_string() || m_usedRefreshTokens.count(claims->value("jti", ""))
            || m_endedSessions.count(claims->value("sid", "")))
            return oauthError(400, "invalid_grant", "the refresh token is not valid");
        m_usedRefreshTokens.insert(claims->value("jti", ""));
        return issue(claims->value("email", kDefaultUser), claims->value("sid", randomHex(8)), {});
    }

    PeerResponse onBehalfOfGrant(const std::string& accessToken)
    {
        const auto claims = jwtPayload(accessToken);
        std::lock_guard lock(m_mutex);
        if (!claims || claims->value("typ", "") != "access" || claims->value("exp", std::int64_t(0)) <= nowSeconds()
            || m_endedSessions.count(claims->value("sid", "")))
            return oauthError(400, "invalid_grant", "the access token is not valid");
        return issue(claims->value("email", kDefaultUser), randomHex(8), {});
    }

    std::mutex m_mutex;
    std::map<std::string, DeviceGrant> m_grants; // by device code
    std::map<std::string, User> m_users;         // by user name
    std::set<std::string> m_usedRefreshTokens;
    std::set<std::string> m_endedSessions;
    std::vector<Pairing> m_sso;
    std::vector<Pairing> m_mfa;
};

} // namespace

void registerIdentityService(RouteRegistry& routes)
{
    static Identity identity;
    routes.onReset([] { identity.reset(); });
    routes.add("POST", "/auth/device-authorization", [](const PeerRequest& r) { return identity.deviceAuthorization(r); });
    routes.add("GET", "/auth/device", [](const PeerRequest& r) { return identity.verificationPage(r); });
    routes.add("POST", "/auth/device/approve", [](const PeerRequest& r) { return identity.decide(r, true); });
    routes.add("POST", "/auth/device/deny", [](const PeerRequest& r) { return identity.decide(r, false); });
    routes.add("POST", "/auth/token", [](const PeerRequest& r) { return identity.token(r); });
    routes.add("POST", "/auth/logout", [](const PeerRequest& r) { return identity.logout(r); });
    routes.add("GET", "/api/v1/users/pubkey", [](const PeerRequest& r) { return identity.publicKey(r); });
    routes.add("POST", "/api/v1/rht/pair/([^/]+)", [](const PeerRequest& r) { return identity.pairMfa(r); });
    routes.add("POST", "/auth-encryption-context/authenticator-context", [](const PeerRequest& r) { return identity.pairSso(r); });
    routes.add("GET", "/api/v1/account/korvane_private_keys", [](const PeerRequest& r) { return identity.privateKeys(r); });
    routes.add("POST", "/api/v1/account/update_korvane_pairings", [](const PeerRequest& r) { return identity.updatePairings(r); });
}

} // namespace peer
