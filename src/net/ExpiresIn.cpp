#include "net/ExpiresIn.h"

#include <cmath>

namespace korvane {

std::optional<std::int64_t> expiresInInstantMillis(const QJsonValue& value, std::int64_t nowMillis)
{
    if (!value.isDouble())
        return std::nullopt;
    const double seconds = value.toDouble();
    // Past the year 5000 as an instant: not a value any service means.
    if (!std::isfinite(seconds) || seconds != std::trunc(seconds) || seconds < 0 || seconds > 1e11)
        return std::nullopt;
    const auto millis = std::int64_t(seconds) * 1000;
    return seconds < kExpiresInInstantFrom ? nowMillis + millis : millis;
}

} // namespace korvane
