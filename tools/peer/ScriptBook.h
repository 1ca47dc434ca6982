#pragma once
// Answers a test scripts for a method and path. A scripted answer wins over the built-in routes.
#include "PeerTypes.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace peer {

struct ScriptedAnswer {
    std::string method; ///< Upper case.
    std::string path;   ///< Compared with the request path as sent, without the query.
    PeerResponse response;
    std::optional<int> times; ///< How many requests it answers; unset: every one until reset.
};

/// Reads a script from its JSON form: {"method", "path", "status"?, "headers"? ({name: value} or
/// [[name, value], ...]), "body"? text or "bodyBase64"?, "times"?, "delayMs"? (answer after a pause),
/// "byteDelayMs"? (the body trickles out a byte at a time)}; nullopt with `error` filled when it
/// is not one.
std::optional<ScriptedAnswer> parseScript(const std::string& json, std::string& error);

class ScriptBook {
public:
    void add(ScriptedAnswer answer);
    void clear();
    /// The answer for this request, if one is scripted. Several answers for the same method and
    /// path answer in the order they were added; one with `times` set is used up after that many.
    std::optional<PeerResponse> take(const std::string& method, const std::string& path);

private:
    std::mutex m_mutex;
    std::vector<ScriptedAnswer> m_answers;
};

} // namespace peer
