#include "platform/DisplayPlatform.h"

#include <QtGlobal>
#include <cstring>

namespace korvane::DisplayPlatform {

Session current(int argc, char** argv)
{
    Session session;
    session.qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    session.sessionType = qgetenv("XDG_SESSION_TYPE");
    session.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    session.x11Display = qgetenv("DISPLAY");
    for (int i = 1; i < argc; ++i) {
        // Qt reads its own options with one dash or two.
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            session.platformArgument = true;
    }
    return session;
}

QByteArray preferred(const Session& session)
{
    if (!session.qpaPlatform.isEmpty() || session.platformArgument)
        return {};
    const bool wayland = session.sessionType == "wayland" || !session.waylandDisplay.isEmpty();
    // Without an X server xcb could not start; Qt's own choice (wayland) is then the only one.
    if (wayland && !session.x11Display.isEmpty())
        return QByteArrayLiteral("xcb");
    return {};
}

bool apply(int argc, char** argv)
{
    const QByteArray plugin = preferred(current(argc, argv));
    if (plugin.isEmpty())
        return false;
    qputenv("QT_QPA_PLATFORM", plugin);
    return true;
}

} // namespace korvane::DisplayPlatform
