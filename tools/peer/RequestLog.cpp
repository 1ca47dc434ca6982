#include "RequestLog.h"

#include "Text.h"

#include <nlohmann/json.hpp>

namespace peer {

void RequestLog::add(const PeerRequest& request)
{
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
}

void RequestLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

std::string RequestLog::toJson() const
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    {
        std::lock_guard lock(m_mutex);
        for (const auto& request : m_requests) {
            nlohmann::ordered_json headers = nlohmann::ordered_json::array();
            for (const auto& [name, value] : request.headers)
                headers.push_back({name, value});
            nlohmann::ordered_json entry;
            entry["method"] = request.method;
            entry["target"] = request.target;
            entry["path"] = request.path;
            entry["query"] = request.query;
            entry["headers"] = std::move(headers);
            entry["body"] = isValidUtf8(request.body) ? nlohmann::ordered_json(request.body) : nullptr;
            entry["bodyBase64"] = base64Encode(request.body);
            array.push_back(std::move(entry));
        }
    }
    // Header lines are bytes on the wire; a stray non-UTF-8 byte becomes U+FFFD, not a failure.
    return array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace peer
