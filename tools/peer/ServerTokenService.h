#pragma once
// The on-premises server's token endpoint "api/connect/token" (under any server path prefix):
// its refresh grant.
namespace peer {

class RouteRegistry;

void registerServerTokenService(RouteRegistry& routes);

} // namespace peer
