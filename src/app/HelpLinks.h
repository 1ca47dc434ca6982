#pragma once
// The Help menu's pages on the maker's hosts (deployment settings, empty by default).
#include "ui/desktop/DesktopWindowFrame.h"

#include <QString>

namespace korvane {

class AppEnv;

/// The page's address; empty when its host is not configured or the command is no help page.
QString helpPageUrl(const AppEnv& env, FrameCommand command);

} // namespace korvane
