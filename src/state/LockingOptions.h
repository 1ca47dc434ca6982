#pragma once
// The app-lock options, kept as one JSON text under the plain preference "lockingOptions".
#include "records/local/Options.h"

namespace korvane {

using LockingOptions = records::LockingOptions;

} // namespace korvane
