#pragma once
// The on-premises server's user answers (under any server path prefix): the signed-in account
// "api/account", its login access rights "api/login/access", a user record
// "api/security/user/{id}" and a vault's condensed tree "api/connections/partial/tree/{vault}",
// each in the server's envelope {"result":1,"data":...}.
namespace peer {

class RouteRegistry;

void registerServerUserService(RouteRegistry& routes);

} // namespace peer
