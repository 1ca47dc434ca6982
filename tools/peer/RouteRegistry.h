#pragma once
// The built-in routes: each service adds its routes here from its own file (see Services.h).
#include "PeerTypes.h"

#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace peer {

using RouteHandler = std::function<PeerResponse(const PeerRequest&)>;

class RouteRegistry {
public:
    /// Answers `method` on paths matching `pathPattern` (an ECMAScript regular expression matched
    /// against the whole path as sent); its groups reach the handler as `captures`. The first
    /// route added that matches answers.
    void add(std::string method, const std::string& pathPattern, RouteHandler handler);
    /// Called when a test resets the peer, for services that keep state between requests.
    void onReset(std::function<void()> hook);

    std::optional<PeerResponse> answer(PeerRequest& request) const;
    void reset() const;

private:
    struct Route {
        std::string method;
        std::regex path;
        RouteHandler handler;
    };
    std::vector<Route> m_routes;
    std::vector<std::function<void()>> m_resetHooks;
};

} // namespace peer
