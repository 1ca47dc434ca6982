#pragma once
// Every request the peer received (control requests aside), for a test to read back.
#include "PeerTypes.h"

#include <mutex>
#include <string>
#include <vector>

namespace peer {

class RequestLog {
public:
    void add(const PeerRequest& request);
    void clear();
    /// A JSON array, oldest first: {"method", "target", "path", "query", "headers": [[name,
    /// value], ...] in the order received, "body": text or null when not UTF-8, "bodyBase64"}.
    std::string toJson() const;

private:
    mutable std::mutex m_mutex;
    std::vector<PeerRequest> m_requests;
};

} // namespace peer
