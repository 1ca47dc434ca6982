#include "Peer.h"

#include "Services.h"

#include <nlohmann/json.hpp>

namespace peer {

namespace {

PeerResponse errorAnswer(int status, const std::string& message)
{
    return PeerResponse::json(status, nlohmann::json{{"error", message}}.dump(
                                          -1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace

Peer::Peer()
{
    registerControlRoutes();
    registerServices(m_services);
}

void Peer::registerControlRoutes()
{
    m_control.add("GET", "/__peer/requests", [this](const PeerRequest&) {
        return PeerResponse::json(200, m_log.toJson());
    });
    m_control.add("POST", "/__peer/reset", [this](const PeerRequest&) {
        m_log.clear();
        m_scripts.clear();
        m_services.reset();
        return PeerResponse::json(200, "{}");
    });
    m_control.add("POST", "/__peer/script", [this](const PeerRequest& request) {
        std::string error;
        auto answer = parseScript(request.body, error);
        if (!answer)
            return errorAnswer(400, error);
        m_scripts.add(std::move(*answer));
        return PeerResponse::json(200, "{}");
    });
}

PeerResponse Peer::handle(PeerRequest& request)
{
    if (request.path.rfind(kControlPrefix, 0) == 0) {
        if (auto answer = m_control.answer(request))
            return *answer;
        return errorAnswer(404, "no control route " + request.method + " " + request.path);
    }
    m_log.add(request);
    if (auto scripted = m_scripts.take(request.method, request.path))
        return *scripted;
    if (auto answer = m_services.answer(request))
        return *answer;
    return errorAnswer(404, "korvane-peer has no route for " + request.method + " " + request.path);
}

} // namespace peer
