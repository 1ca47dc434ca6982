#pragma once
// The peer: control routes under "/__peer/", the request log, scripted answers and the services.
#include "PeerTypes.h"
#include "RequestLog.h"
#include "RouteRegistry.h"
#include "ScriptBook.h"

namespace peer {

class Peer {
public:
    Peer();

    /// Answers one request. Control requests are answered by the control routes and not logged;
    /// every other request is logged, then answered by a scripted answer when one matches, else
    /// by a service route, else with 404.
    PeerResponse handle(PeerRequest& request);

    static constexpr std::string_view kControlPrefix = "/__peer/";

private:
    void registerControlRoutes();

    RouteRegistry m_control;
    RouteRegistry m_services;
    RequestLog m_log;
    ScriptBook m_scripts;
};

} // namespace peer
