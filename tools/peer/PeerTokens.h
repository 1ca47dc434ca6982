#pragma once
// What the peer's identity and server services share: form and query texts, Base64url, the
// tokens they issue (unsigned JWTs: the client only reads their claims; the peer recognises its
// own by their "typ" claim and keeps the rotation state itself) and small answers.
#include "PeerTypes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace peer {

using Json = nlohmann::ordered_json;
using Fields = std::vector<std::pair<std::string, std::string>>;

/// "a=1&b=%20x+y" as (name, value) pairs, percent-decoded, "+" read as a blank.
Fields parseForm(std::string_view text);
/// The first value of `name`, if any.
std::optional<std::string> field(const Fields& fields, std::string_view name);
std::string percentDecode(std::string_view text, bool plusIsBlank);

std::string base64UrlEncode(std::string_view bytes); ///< Without padding.
std::optional<std::string> base64UrlDecode(std::string_view text);

std::int64_t nowSeconds();
std::string randomHex(size_t bytes);

/// "header.payload.signature" with an unsigned header and the payload as given.
std::string makeJwt(const Json& payload);
/// The payload of a JWT, if the text is one.
std::optional<Json> jwtPayload(std::string_view token);
/// The bearer token of the request's "Authorization" header.
std::optional<std::string> bearerToken(const PeerRequest& request);

/// {"error": code, "error_description"?: text} with the status.
PeerResponse oauthError(int status, const std::string& code, const std::string& description = {});
/// The JSON answer with the status.
PeerResponse jsonAnswer(int status, const Json& body);
/// The request's "Host" header ("127.0.0.1:<port>").
std::string hostOf(const PeerRequest& request);

} // namespace peer
