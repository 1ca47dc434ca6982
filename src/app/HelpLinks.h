#pragma once
// The Help menu's pages on the maker's hosts (deployment settings, empty by default).
#include "ui/desktop/DesktopWindowFrame.h"

#include <QString>

namespace korvane {

/// The page's address; empty when its host is not configured or the command is no help page.
QString helpPageUrl(FrameCommand command);

} // namespace korvane
