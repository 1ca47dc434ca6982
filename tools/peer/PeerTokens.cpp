#include "PeerTokens.h"

#include "Text.h"

#include <openssl/rand.h>

#include <chrono>
#include <stdexcept>

namespace peer {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string percentDecode(std::string_view text, bool plusIsBlank)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsBlank) {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

Fields parseForm(std::string_view text)
{
    Fields fields;
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const size_t equals = piece.find('=');
            if (equals == std::string_view::npos)
                fields.emplace_back(percentDecode(piece, true), std::string());
            else
                fields.emplace_back(percentDecode(piece.substr(0, equals), true), percentDecode(piece.substr(equals + 1), true));
        }
        start = end + 1;
    }
    return fields;
}

std::optional<std::string> field(const Fields& fields, std::string_view name)
{
    for (const auto& [key, value] : fields) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::string base64UrlEncode(std::string_view bytes)
{
    std::string text = base64Encode(bytes);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    for (char& c : text) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return text;
}

std::optional<std::string> base64UrlDecode(std::string_view text)
{
    std::string standard(text);
    for (char& c : standard) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    while (standard.size() % 4 != 0)
        standard.push_back('=');
    return base64Decode(standard);
}

std::int64_t nowSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string randomHex(size_t bytes)
{
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(bytes)) != 1)
        throw std::runtime_error("no random bytes");
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : raw) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

std::string makeJwt(const Json& payload)
{
    static const std::string header = base64UrlEncode(R"({"alg":"none","typ":"JWT"})");
    return header + "." + base64UrlEncode(payload.dump()) + "." + base64UrlEncode("korvane-peer");
}

std::optional<Json> jwtPayload(std::string_view token)
{
    const size_t first = token.find('.');
    const size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return std::nullopt;
    const auto payload = base64UrlDecode(token.substr(first + 1, second - first - 1));
    if (!payload)
        return std::nullopt;
    Json json = Json::parse(*payload, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    return json;
}

std::optional<std::string> bearerToken(const PeerRequest& request)
{
    const auto header = request.header("Authorization");
    if (!header || header->rfind("Bearer ", 0) != 0 || header->size() <= 7)
        return std::nullopt;
    return header->substr(7);
}

PeerResponse oauthError(int status, const std::string& code, const std::string& description)
{
    Json body{{"error", code}};
    if (!description.empty())
        body["error_description"] = description;
    return jsonAnswer(status, body);
}

PeerResponse jsonAnswer(int status, const Json& body)
{
    return PeerResponse::json(status, body.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string hostOf(const PeerRequest& request)
{
    return request.header("Host").value_or("127.0.0.1");
}

} // namespace peer
