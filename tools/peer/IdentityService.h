#pragma once
// The identity service: device-code sign-in with its verification page, the token grants
// (device code, refresh, on behalf of), sign-out, users' public keys and push-approval pairings.
namespace peer {

class RouteRegistry;

void registerIdentityService(RouteRegistry& routes);

} // namespace peer
