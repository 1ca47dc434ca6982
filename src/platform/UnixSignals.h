#pragma once
// SIGTERM and SIGINT (session logout, Ctrl+C in a terminal) end the event loop normally, so the
// program closes its files and windows instead of dying mid-write. Before the loop runs (the
// hand-over to a running instance, the tray run reading its secret) a wait ends as soon as one
// of them arrives: it watches terminationDescriptor() beside what it waits for.
class QCoreApplication;

namespace korvane::UnixSignals {

/// Installs the handlers once; the application quits with exit code 0 on either signal.
void quitOnTermination(QCoreApplication& app);

/// Readable once SIGTERM or SIGINT arrived (it stays readable until the loop handles it);
/// -1 before quitOnTermination.
int terminationDescriptor();

/// The signal that arrived and the loop has not handled yet, or 0.
int pendingSignal();

/// The exit code of a process that a signal ended before its loop ran: 128 + the signal.
int exitCodeFor(int signal);

} // namespace korvane::UnixSignals
