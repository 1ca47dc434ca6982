// The server's user answers for the bearer token's user (its "sub" claim, "server-user" when the
// token carries none): an account whose usage profile is the default, rights to work in the
// server's vaults, a user record whose custom security allows offline copies, and a vault's
// condensed tree (a folder, an entry in it, an entry beside it). A request
// without a bearer token is refused with 401. Tests script other answers.
#include "ServerUserService.h"

#include "PeerTokens.h"
#include "RouteRegistry.h"

namespace peer {

namespace {

PeerResponse envelope(const Json& data)
{
    return jsonAnswer(200, Json{{"result", 1}, {"data", data}});
}

/// The token's user, or none when the request carries no bearer token.
std::optional<std::string> userOf(const PeerRequest& request)
{
    const auto token = bearerToken(request);
    if (!token)
        return std::nullopt;
    const auto claims = jwtPayload(*token);
    if (claims && (*claims)["sub"].is_string())
        return (*claims)["sub"].get<std::string>();
    return std::string("server-user");
}

PeerResponse unauthorized()
{
    return PeerResponse{401, {}, {}};
}

PeerResponse account(const PeerRequest& request)
{
    const auto user = userOf(request);
    if (!user)
        return unauthorized();
    return envelope(Json{{"email", *user + "@korvane.test"},
                         {"firstName", "Peer"},
                         {"lastName", "User"},
                         {"userName", *user},
                         {"id", "account-" + *user},
                         {"authenticationType", 0},
                         {"dbId", "db-peer"},
                         {"hasLegacyPrivateVault", false},
                         {"isAdmin", false},
                         {"userId", *user},
                         {"userLicenceType", 0},
                         {"displayName", "Peer User"},
                         {"usageProfile", 0}});
}

PeerResponse loginAccess(const PeerRequest& request)
{
    if (!userOf(request))
        return unauthorized();
    return envelope(Json{{"hasAccessToPelmViaSkiffway", true},
                         {"hasAccessToPelmViaTollarin", true},
                         {"ownedVaults", Json::array()},
                         {"hasAccessPrivateVault", true},
                         {"hasAccessRepository", true},
                         {"hasAccessToAdd", true},
                         {"hasAccessToExport", true},
                         {"hasAccessToFavorites", true},
                         {"hasAccessToImport", true}});
}

PeerResponse userRecord(const PeerRequest& request)
{
    if (!userOf(request))
        return unauthorized();
    const std::string id = percentDecode(request.captures.back(), false);
    return envelope(Json{{"display", "Peer User"},
                         {"id", id},
                         {"roleGroups", Json::array()},
                         {"roles", Json::array()},
                         {"userAccount", Json{{"email", id + "@korvane.test"}, {"fullName", "Peer User"}, {"id", id}}},
                         {"userProfile", Json{{"fullName", "Peer User"}, {"firstName", "Peer"}, {"lastName", "User"}, {"userID", id}}},
                         {"userSecurity", Json{{"id", id}, {"name", id}, {"customSecurityEntity", Json{{"korvaneOfflineMode", 3}}}}}});
}

Json treeNode(const std::string& vault, const std::string& id, const std::string& name, int kind, Json children)
{
    return Json{{"repositoryId", vault}, {"id", id},           {"name", name},
                {"connectionType", kind}, {"parentId", nullptr}, {"partialConnections", std::move(children)}};
}

/// A vault's condensed tree: the root folder, a folder holding one entry, and an entry.
PeerResponse partialTree(const PeerRequest& request)
{
    if (!userOf(request))
        return unauthorized();
    const std::string vault = percentDecode(request.captures.back(), false);
    constexpr int kFolder = 25;
    constexpr int kRemoteDesktop = 1;
    Json inner = Json::array({treeNode(vault, vault + "-e2", "Inner entry", kRemoteDesktop, Json::array())});
    Json children = Json::array({treeNode(vault, vault + "-f1", "Folder", kFolder, std::move(inner)),
                                 treeNode(vault, vault + "-e1", "Entry", kRemoteDesktop, Json::array())});
    return envelope(treeNode(vault, vault, "Vault " + vault, kFolder, std::move(children)));
}

} // namespace

void registerServerUserService(RouteRegistry& routes)
{
    routes.add("GET", "(/.*)?/api/connections/partial/tree/([^/]+)", partialTree);
    routes.add("GET", "(/.*)?/api/account", account);
    routes.add("GET", "(/.*)?/api/login/access", loginAccess);
    routes.add("GET", "(/.*)?/api/security/user/([^/]+)", userRecord);
}

} // namespace peer
