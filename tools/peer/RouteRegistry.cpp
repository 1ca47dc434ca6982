#include "RouteRegistry.h"

namespace peer {

void RouteRegistry::add(std::string method, const std::string& pathPattern, RouteHandler handler)
{
    m_routes.push_back({std::move(method), std::regex(pathPattern, std::regex::ECMAScript), std::move(handler)});
}

void RouteRegistry::onReset(std::function<void()> hook)
{
    m_resetHooks.push_back(std::move(hook));
}

std::optional<PeerResponse> RouteRegistry::answer(PeerRequest& request) const
{
    for (const auto& route : m_routes) {
        std::smatch match;
        if (route.method != request.method || !std::regex_match(request.path, match, route.path))
            continue;
        request.captures.clear();
        for (size_t i = 1; i < match.size(); ++i)
            request.captures.push_back(match[i].str());
        return route.handler(request);
    }
    return std::nullopt;
}

void RouteRegistry::reset() const
{
    for (const auto& hook : m_resetHooks)
        hook();
}

} // namespace peer
