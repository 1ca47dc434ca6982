#pragma once
// Which Qt platform plugin the program asks for. On a Wayland session that also offers an X
// server (XWayland) it asks for xcb: the global hot key grabs its key on the X11 root window and
// the windows place themselves on the screen, neither of which Wayland lets a native client do.
// A choice the user made (QT_QPA_PLATFORM, -platform) is always kept.
#include <QByteArray>

namespace korvane::DisplayPlatform {

/// What decides the choice, read from the environment and the command line.
struct Session {
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray x11Display;     // DISPLAY
    bool platformArgument = false; // -platform on the command line
};

Session current(int argc, char** argv);
/// The plugin to ask for, or empty to leave the choice to Qt.
QByteArray preferred(const Session& session);
/// Sets QT_QPA_PLATFORM for the application about to be made when preferred() names a plugin;
/// true when it did (the caller removes it once the application exists, so programs the user
/// opens from here do not inherit it).
bool apply(int argc, char** argv);

} // namespace korvane::DisplayPlatform
