#pragma once
// Reading an OAuth answer's "expires_in". Standard providers send a lifetime in seconds from now;
// our identity service's device authorization sends the instant itself, in seconds since the
// epoch. Both are read the same way: a value below 10^9 (a lifetime of over 31 years, or an
// instant before September 2001) is a lifetime, a larger one an instant.
#include <QJsonValue>
#include <cstdint>
#include <optional>

namespace korvane {

inline constexpr double kExpiresInInstantFrom = 1e9;

/// The instant "expires_in" names, in milliseconds since the epoch; none when the value is not a
/// whole number of at least 0 (or absurdly far in the future).
std::optional<std::int64_t> expiresInInstantMillis(const QJsonValue& value, std::int64_t nowMillis);

} // namespace korvane
