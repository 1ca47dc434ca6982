#include "platform/DescriptorWait.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace korvane::DescriptorWait {

Outcome until(int fd, short events, int interruptFd, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd fds[2] = {{interruptFd, POLLIN, 0}, {fd, events, 0}};
        const qint64 left = deadline.remainingTime(); // -1: forever
        const int rc = ::poll(fds, 2, left < 0 ? -1 : int(std::min<qint64>(left, 1 << 30)));
        if (rc < 0) {
            // A signal interrupted the poll: its handler wrote to interruptFd, seen next round.
            if (errno == EINTR)
                continue;
            return Outcome::Ready; // the caller's read or write reports the error
        }
        // The request to quit wins over readiness that arrived at the same time.
        if (interruptFd >= 0 && fds[0].revents != 0)
            return Outcome::Interrupted;
        if (fd >= 0 && fds[1].revents != 0)
            return Outcome::Ready;
        if (deadline.hasExpired())
            return Outcome::TimedOut;
    }
}

} // namespace korvane::DescriptorWait
