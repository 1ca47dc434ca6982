#include "platform/Monitor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace korvane::Monitor {

std::optional<Metrics> focused()
{
    if (!qGuiApp)
        return std::nullopt;
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen) {
        // Nearest monitor: the one whose rectangle is closest to the pointer.
        qint64 best = -1;
        for (QScreen* candidate : QGuiApplication::screens()) {
            const QRect r = candidate->geometry();
            const qint64 dx = std::max({r.left() - pointer.x(), 0, pointer.x() - r.right()});
            const qint64 dy = std::max({r.top() - pointer.y(), 0, pointer.y() - r.bottom()});
            const qint64 distance = dx * dx + dy * dy;
            if (best < 0 || distance < best) {
                best = distance;
                screen = candidate;
            }
        }
    }
    if (!screen)
        return std::nullopt;
    // Qt works in device-independent units; the monitor's pixels are those times the scale,
    // and the scale stands for dpi / 96.
    const double scale = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
    Metrics metrics;
    metrics.pixelWidth = int(std::lround(screen->geometry().width() * scale));
    metrics.pixelHeight = int(std::lround(screen->geometry().height() * scale));
    metrics.dpi = 96.0 * scale;
    return metrics;
}

QSize scaledSize(const Metrics& metrics)
{
    const double dpi = metrics.dpi > 0 ? metrics.dpi : 96.0;
    const double factor = dpi / 96.0;
    // std::lround rounds halves away from zero.
    const long width = std::lround(metrics.pixelWidth / factor);
    const long height = std::lround(metrics.pixelHeight / factor) - 80;
    return QSize(int(width), int(height));
}

} // namespace korvane::Monitor
