#pragma once
// Byte and text helpers for the request log and the scripted answers.
#include <optional>
#include <string>
#include <string_view>

namespace peer {

std::string base64Encode(std::string_view bytes);
/// Standard base64 with padding; nullopt on any character outside the alphabet or a bad length.
std::optional<std::string> base64Decode(std::string_view text);
/// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

} // namespace peer
