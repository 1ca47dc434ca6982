#pragma once
// Registers the program as the handler of its URL scheme ("korvane:") for this user: a desktop
// entry with the scheme's MIME type in the user's applications folder
// ($XDG_DATA_HOME/applications), and that entry as the scheme's default application in the
// user's mimeapps.list ($XDG_CONFIG_HOME), which is where xdg-open and gio look for it.
#include "core/Result.h"

#include <QByteArray>
#include <QString>

namespace korvane::UrlScheme {

/// The Exec value that starts `executable` with the link: the bare path when it holds no blank
/// or reserved character (the form every opener splits correctly), else the path quoted and
/// escaped by the desktop entry rules; both followed by " %u".
QString execLine(const QString& executable);
/// The desktop entry text for `scheme`, starting `executable` with the link as its argument.
QString desktopEntry(const QString& scheme, const QString& executable);
/// $XDG_DATA_HOME/applications/korvane-<scheme>-handler.desktop
QString desktopEntryPath(const QString& scheme);
/// $XDG_CONFIG_HOME/mimeapps.list
QString mimeAppsListPath();
/// `existing` (a mimeapps.list, possibly empty) with `desktopFile` as the default application
/// of x-scheme-handler/<scheme>: the line in [Default Applications] is replaced or added there
/// (the group is added when missing); every other line stays as it was.
QByteArray withDefaultHandler(const QByteArray& existing, const QString& scheme, const QString& desktopFile);
/// Writes the entry when it is missing or differs (an unchanged entry is left alone) and makes it
/// the scheme's default application; mimeapps.list is rewritten only when that line changes.
Result<void> registerScheme(const QString& scheme, const QString& executable);

} // namespace korvane::UrlScheme
