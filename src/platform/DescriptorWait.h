#pragma once
// A bounded wait on one file descriptor before the event loop runs (the hand-over to a running
// instance, the tray run reading its secret): it ends when the descriptor is ready, when the
// deadline passes, or at once when the interrupt descriptor becomes readable (SIGTERM/SIGINT,
// see UnixSignals), so such a wait never hangs the process nor outlives a request to quit.
#include <QDeadlineTimer>

namespace korvane::DescriptorWait {

enum class Outcome {
    Ready,       // `fd` has one of `events`, or an error or hang-up the next read or write reports
    TimedOut,    // the deadline passed
    Interrupted, // `interruptFd` became readable
};

/// Waits for `events` (poll() flags) on `fd`; `fd` -1 only pauses until the deadline.
/// `interruptFd` -1 waits without one.
Outcome until(int fd, short events, int interruptFd, const QDeadlineTimer& deadline);

} // namespace korvane::DescriptorWait
