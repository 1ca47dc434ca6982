#pragma once

namespace korvane {

/// The process entry: builds the application and runs its event loop; returns the exit code.
int runApplication(int argc, char** argv);

} // namespace korvane
