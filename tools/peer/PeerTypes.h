#pragma once
// The request and answer values the peer's routes work with, free of the HTTP library's types.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace peer {

/// Header lines as (name, value), in the order they were received or are to be sent.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct PeerRequest {
    std::string method;
    std::string target; ///< The request target as sent: path and query, still percent-encoded.
    std::string path;   ///< The target up to "?", as sent.
    std::string query;  ///< The target after "?", as sent ("" when none).
    HeaderList headers;
    std::string body;
    std::vector<std::string> captures; ///< The route pattern's groups, when a route answers.

    /// The first header of that name (case-insensitive), if any.
    std::optional<std::string> header(std::string_view name) const;
};

struct PeerResponse {
    int status = 200;
    HeaderList headers;
    std::string body;
    int delayMs = 0; ///< How long to wait before answering (a slow service).
    /// When set, the body goes out one byte at a time, this long before each (a slow link).
    int byteDelayMs = 0;

    static PeerResponse json(int status, std::string body);
};

bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace peer
