#pragma once
// The public avatar service: "GET /avatar/<lower-case MD5 of an e-mail address>" answers a small
// PNG picture for the address "picture@korvane.test" and 404 for every other digest (the
// client asks with "d=404", which makes the real service answer so when it has no picture).
namespace peer {

class RouteRegistry;

void registerAvatarService(RouteRegistry& routes);

} // namespace peer
