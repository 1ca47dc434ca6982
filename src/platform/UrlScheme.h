#pragma once
// Registers the program as the handler of its URL scheme ("korvane:") for this user: a desktop
// entry with the scheme's MIME type in the user's applications folder
// ($XDG_DATA_HOME/applications), which desktop environments read to route such links.
#include "core/Result.h"

#include <QString>

namespace korvane::UrlScheme {

/// The desktop entry text for `scheme`, starting `executable` with the link as its argument.
QString desktopEntry(const QString& scheme, const QString& executable);
/// $XDG_DATA_HOME/applications/korvane-<scheme>-handler.desktop
QString desktopEntryPath(const QString& scheme);
/// Writes the entry when it is missing or differs (an unchanged entry is left alone).
Result<void> registerScheme(const QString& scheme, const QString& executable);

} // namespace korvane::UrlScheme
