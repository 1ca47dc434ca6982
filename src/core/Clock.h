#pragma once
// Time is injected: code that depends on "now" takes a Clock so tests can move it.
#include <chrono>
#include <cstdint>
#include <functional>

namespace korvane {

/// Microseconds since the Unix epoch (UTC).
using ClockFunction = std::function<std::int64_t()>;

inline std::int64_t systemNowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

struct Clock {
    ClockFunction nowMicros = systemNowMicros;
    std::int64_t nowMillis() const { return nowMicros() / 1000; }
};

} // namespace korvane
