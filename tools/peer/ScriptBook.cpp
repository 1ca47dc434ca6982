#include "ScriptBook.h"

#include "Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace peer {

namespace {

using Json = nlohmann::ordered_json;

// The HTTP library frames every answer itself; a second copy of these would break the framing.
bool isFramingHeader(std::string_view name)
{
    return equalsIgnoringCase(name, "Content-Length") || equalsIgnoringCase(name, "Transfer-Encoding")
        || equalsIgnoringCase(name, "Connection");
}

bool readHeaders(const Json& value, HeaderList& headers, std::string& error)
{
    const auto add = [&](const Json& name, const Json& text) {
        if (!name.is_string() || !text.is_string() || name.get_ref<const std::string&>().empty()) {
            error = "\"headers\" must hold non-empty names and text values";
            return false;
        }
        if (!isFramingHeader(name.get_ref<const std::string&>()))
            headers.emplace_back(name.get<std::string>(), text.get<std::string>());
        return true;
    };
    if (value.is_object()) {
        for (const auto& [name, text] : value.items()) {
            if (!add(Json(name), text))
                return false;
        }
        return true;
    }
    if (value.is_array()) {
        for (const auto& pair : value) {
            if (!pair.is_array() || pair.size() != 2) {
                error = "\"headers\" as an array must hold [name, value] pairs";
                return false;
            }
            if (!add(pair[0], pair[1]))
                return false;
        }
        return true;
    }
    error = "\"headers\" must be an object or an array of [name, value] pairs";
    return false;
}

} // namespace

std::optional<ScriptedAnswer> parseScript(const std::string& json, std::string& error)
{
    const Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "the script must be a JSON object";
        return std::nullopt;
    }
    ScriptedAnswer answer;
    const auto method = root.find("method");
    const auto path = root.find("path");
    if (method == root.end() || !method->is_string() || method->get_ref<const std::string&>().empty()) {
        error = "\"method\" must be a non-empty text";
        return std::nullopt;
    }
    if (path == root.end() || !path->is_string() || path->get_ref<const std::string&>().rfind('/', 0) != 0) {
        error = "\"path\" must be a text starting with \"/\"";
        return std::nullopt;
    }
    answer.method = method->get<std::string>();
    std::transform(answer.method.begin(), answer.method.end(), answer.method.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    answer.path = path->get<std::string>();

    if (const auto status = root.find("status"); status != root.end()) {
        if (!status->is_number_integer() || status->get<long long>() < 100 || status->get<long long>() > 599) {
            error = "\"status\" must be a whole number from 100 to 599";
            return std::nullopt;
        }
        answer.response.status = status->get<int>();
    }
    if (const auto headers = root.find("headers"); headers != root.end()) {
        if (!readHeaders(*headers, answer.response.headers, error))
            return std::nullopt;
    }
    const auto body = root.find("body");
    const auto body64 = root.find("bodyBase64");
    if (body != root.end() && body64 != root.end()) {
        error = "give either \"body\" or \"bodyBase64\", not both";
        return std::nullopt;
    }
    if (body != root.end()) {
        if (!body->is_string()) {
            error = "\"body\" must be a text";
            return std::nullopt;
        }
        answer.response.body = body->get<std::string>();
    } else if (body64 != root.end()) {
        const auto decoded = body64->is_string() ? base64Decode(body64->get_ref<const std::string&>()) : std::nullopt;
        if (!decoded) {
            error = "\"bodyBase64\" must be standard base64";
            return std::nullopt;
        }
        answer.response.body = *decoded;
    }
    if (const auto delay = root.find("delayMs"); delay != root.end() && !delay->is_null()) {
        if (!delay->is_number_integer() || delay->get<long long>() < 0 || delay->get<long long>() > 60000) {
            error = "\"delayMs\" must be a whole number from 0 to 60000";
            return std::nullopt;
        }
        answer.response.delayMs = delay->get<int>();
    }
    if (const auto delay = root.find("byteDelayMs"); delay != root.end() && !delay->is_null()) {
        if (!delay->is_number_integer() || delay->get<long long>() < 0 || delay->get<long long>() > 60000) {
            error = "\"byteDelayMs\" must be a whole number from 0 to 60000";
            return std::nullopt;
        }
        answer.response.byteDelayMs = delay->get<int>();
    }
    if (const auto times = root.find("times"); times != root.end() && !times->is_null()) {
        if (!times->is_number_integer() || times->get<long long>() < 1 || times->get<long long>() > 1000000) {
            error = "\"times\" must be a whole number of at least 1";
            return std::nullopt;
        }
        answer.times = times->get<int>();
    }
    return answer;
}

void ScriptBook::add(ScriptedAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(std::move(answer));
}

void ScriptBook::clear()
{
    std::lock_guard lock(m_mutex);
    m_answers.clear();
}

std::optional<PeerResponse> ScriptBook::take(const std::string& method, const std::string& path)
{
    std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_answers.begin(), m_answers.end(), [&](const ScriptedAnswer& answer) {
        return answer.method == method && answer.path == path;
    });
    if (it == m_answers.end())
        return std::nullopt;
    PeerResponse response = it->response;
    if (it->times && --*it->times == 0)
        m_answers.erase(it);
    return response;
}

} // namespace peer
