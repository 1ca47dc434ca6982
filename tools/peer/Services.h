#pragma once
// The services the peer plays. Each service keeps its routes (and any state they share) in its
// own file and adds them through one registration function listed in registerServices().
namespace peer {

class RouteRegistry;

void registerServices(RouteRegistry& routes);

} // namespace peer
