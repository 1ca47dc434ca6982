#pragma once
// An organisation's public answers before sign-in: "/api/server-configurations" and the health
// check "/healthz" of its encryption service (served by the peer itself).
namespace peer {

class RouteRegistry;

void registerOrganisationService(RouteRegistry& routes);

} // namespace peer
