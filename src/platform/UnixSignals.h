#pragma once
// SIGTERM and SIGINT (session logout, Ctrl+C in a terminal) end the event loop normally, so the
// program closes its files and windows instead of dying mid-write.
class QCoreApplication;

namespace korvane::UnixSignals {

/// Installs the handlers once; the application quits with exit code 0 on either signal.
void quitOnTermination(QCoreApplication& app);

} // namespace korvane::UnixSignals
