#include "platform/UnixSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvane::UnixSignals {

namespace {
int g_pipe[2] = {-1, -1};

void onSignal(int signal)
{
    // Async-signal-safe hand-off of the signal's number; the write end never blocks, so a burst
    // of signals cannot hang the handler.
    const char byte = char(signal);
    [[maybe_unused]] const auto n = ::send(g_pipe[1], &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
}
} // namespace

void quitOnTermination(QCoreApplication& app)
{
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        notifier->setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const auto n = ::recv(g_pipe[0], &byte, 1, MSG_DONTWAIT);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

int terminationDescriptor() { return g_pipe[0]; }

int pendingSignal()
{
    if (g_pipe[0] < 0)
        return 0;
    // Peeked, not taken: the loop still sees it and quits should it run.
    char byte = 0;
    return ::recv(g_pipe[0], &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 1 ? int(byte) : 0;
}

int exitCodeFor(int signal) { return 128 + signal; }

} // namespace korvane::UnixSignals
