// korvane-peer: plays the remote services on a loopback port over HTTPS, for tests and demos.
//
//   korvane-peer --cert server.pem --key server.key [--port 0] [--bind 127.0.0.1]
//
// Prints "PORT <n>" on one line once it listens (port 0 picks a free port), then serves until its
// standard input closes or it gets SIGTERM/SIGINT, so a test that ends never leaves it behind.
#include "Peer.h"
#include "TlsServer.h"

#include <httplib.h>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

namespace {

struct Options {
    std::string certFile;
    std::string keyFile;
    std::string bind = "127.0.0.1";
    int port = 0;
};

constexpr const char* kUsage =
    "usage: korvane-peer --cert server.pem --key server.key [--port 0] [--bind 127.0.0.1]\n"
    "Serves HTTPS until standard input closes or SIGTERM; prints \"PORT <n>\" once listening.\n";

bool parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h")
            return false; // with no error: prints the usage
        if (i + 1 >= argc) {
            error = "missing value after " + name;
            return false;
        }
        const std::string value = argv[++i];
        if (name == "--cert") {
            options.certFile = value;
        } else if (name == "--key") {
            options.keyFile = value;
        } else if (name == "--bind") {
            options.bind = value;
        } else if (name == "--port") {
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), options.port);
            if (ec != std::errc() || end != value.data() + value.size() || options.port < 0 || options.port > 65535) {
                error = "--port must be a number from 0 to 65535";
                return false;
            }
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    if (options.certFile.empty() || options.keyFile.empty()) {
        error = "--cert and --key are required";
        return false;
    }
    return true;
}

peer::PeerRequest toPeerRequest(const httplib::Request& request)
{
    const peer::RequestHead& head = peer::TlsServer::currentHead();
    peer::PeerRequest out;
    out.method = request.method;
    // The target as sent; the library's own path is already percent-decoded.
    const size_t start = head.requestLine.find(' ');
    const size_t end = head.requestLine.rfind(' ');
    out.target = start != std::string::npos && end > start ? head.requestLine.substr(start + 1, end - start - 1)
                                                           : request.target;
    const size_t question = out.target.find('?');
    out.path = out.target.substr(0, question);
    out.query = question == std::string::npos ? std::string() : out.target.substr(question + 1);
    out.headers = head.headers;
    out.body = request.body;
    return out;
}

void applyResponse(const peer::PeerResponse& from, httplib::Response& to)
{
    to.status = from.status;
    if (from.byteDelayMs <= 0 || from.body.empty()) {
        for (const auto& [name, value] : from.headers)
            to.set_header(name, value);
        to.body = from.body;
        return;
    }
    // The library sets the content type of a provided body itself: one copy only.
    std::string contentType = "application/octet-stream";
    for (const auto& [name, value] : from.headers) {
        if (peer::equalsIgnoringCase(name, "Content-Type"))
            contentType = value;
        else
            to.set_header(name, value);
    }
    to.set_content_provider(from.body.size(), contentType,
                            [body = from.body, delay = std::chrono::milliseconds(from.byteDelayMs)](
                                size_t offset, size_t, httplib::DataSink& sink) {
                                std::this_thread::sleep_for(delay);
                                return sink.write(body.data() + offset, 1);
                            });
}

/// Blocks until standard input reaches its end (or fails) or a stop signal arrives.
void waitForStop(int signalFd)
{
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalFd, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents & (POLLERR | POLLNVAL))
            return;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[512];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                return;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        if (!error.empty())
            std::fprintf(stderr, "korvane-peer: %s\n", error.c_str());
        std::fputs(kUsage, stderr);
        return error.empty() ? 0 : 2;
    }

    // Stop signals are read from a descriptor by the main thread; every thread started later
    // inherits the mask. A client that hangs up mid-answer must not kill the process.
    ::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signalFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (signalFd < 0) {
        std::perror("korvane-peer: signalfd");
        return 1;
    }

    SSL_CTX* context = peer::makeServerContext(options.certFile, options.keyFile, error);
    if (!context) {
        std::fprintf(stderr, "korvane-peer: %s\n", error.c_str());
        return 1;
    }
    peer::Peer peer;
    peer::TlsServer server(context);
    SSL_CTX_free(context);

    // Each keep-alive connection holds a worker; a test may keep several managers open.
    server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    // A client keeps its connection for many requests, as real services allow (the library's
    // default of five makes every fifth request pay a new TLS handshake).
    server.set_keep_alive_max_count(1000);
    // Headers and body go out as separate writes: without this, the second waits for the
    // client's delayed acknowledgement (tens of milliseconds per answer).
    server.set_tcp_nodelay(true);
    const httplib::Server::Handler handler = [&peer](const httplib::Request& request, httplib::Response& response) {
        peer::PeerRequest peerRequest = toPeerRequest(request);
        try {
            const peer::PeerResponse answer = peer.handle(peerRequest);
            if (answer.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
            applyResponse(answer, response);
        } catch (const std::exception& e) {
            applyResponse(peer::PeerResponse{500, {{"Content-Type", "text/plain"}},
                                             std::string("korvane-peer failed: ") + e.what()},
                          response);
        }
    };
    for (auto add : {&httplib::Server::Get, &httplib::Server::Put, &httplib::Server::Patch,
                     &httplib::Server::Delete, &httplib::Server::Options})
        (server.*add)(".*", handler);
    server.Post(".*", handler);

    const int port = options.port == 0 ? server.bind_to_any_port(options.bind)
                                       : (server.bind_to_port(options.bind, options.port) ? options.port : -1);
    if (port < 0) {
        std::fprintf(stderr, "korvane-peer: cannot listen on %s port %d\n", options.bind.c_str(), options.port);
        return 1;
    }
    std::thread listener([&server] { server.listen_after_bind(); });
    // stop() only acts on a running server: wait until it runs before anything can ask it to stop.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::printf("PORT %d\n", port);
    std::fflush(stdout);

    waitForStop(signalFd);
    server.stop();
    listener.join();
    ::close(signalFd);
    return 0;
}
