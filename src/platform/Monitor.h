#pragma once
// The monitor the user is looking at (the one under the mouse pointer) and its size in the
// window system's units, which the start-up uses to keep the main window on screen.
#include <QSize>
#include <optional>

namespace korvane::Monitor {

struct Metrics {
    int pixelWidth = 0;  // the whole monitor, not its work area
    int pixelHeight = 0;
    double dpi = 96;     // horizontal; 96 when it cannot be read
};

/// The monitor under the pointer, falling back to the nearest one; none without any screen.
std::optional<Metrics> focused();

/// The monitor's size divided by its scale (dpi / 96), each side rounded half away from zero,
/// less 80 in height (room for the task bar).
QSize scaledSize(const Metrics& metrics);

} // namespace korvane::Monitor
