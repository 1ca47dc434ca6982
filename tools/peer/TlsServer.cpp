#include "TlsServer.h"

#include <openssl/err.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <chrono>

namespace peer {

namespace {

thread_local RequestHead t_currentHead;

// The request head is at most a few kilobytes; anything past this is not kept.
constexpr size_t kMaxHeadBytes = 1 << 20;
// A body the library would not read is read here up to this size.
constexpr size_t kMaxSkippedBody = 64 << 20;

std::string openSslErrors()
{
    std::string text;
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.empty())
            text += "; ";
        text += buffer;
    }
    return text.empty() ? std::string("unknown error") : text;
}

bool pollSocket(socket_t sock, short events, int timeoutMs)
{
    pollfd fd{sock, events, 0};
    int n;
    do {
        n = ::poll(&fd, 1, timeoutMs);
    } while (n < 0 && errno == EINTR);
    return n > 0;
}

void addressOf(socket_t sock, bool peerSide, std::string& ip, int& port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int rc = peerSide ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length)
                            : ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    if (rc != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port = ntohs(in6->sin6_port);
    }
    ip = text;
}

/// One TLS connection as the library's stream. While capturing, it keeps the bytes it reads:
/// the library reads a request head byte by byte, so the capture ends exactly at the head's end.
class TlsStream : public httplib::Stream {
public:
    TlsStream(socket_t sock, SSL* ssl, int readTimeoutMs, int writeTimeoutMs)
        : m_sock(sock), m_ssl(ssl), m_readTimeoutMs(readTimeoutMs), m_writeTimeoutMs(writeTimeoutMs)
    {
    }

    void startCapture()
    {
        m_capture.clear();
        m_capturing = true;
    }
    std::string takeCapture()
    {
        m_capturing = false;
        return std::move(m_capture);
    }

    bool is_readable() const override
    {
        return SSL_pending(m_ssl) > 0 || pollSocket(m_sock, POLLIN, m_readTimeoutMs);
    }
    bool is_writable() const override { return pollSocket(m_sock, POLLOUT, m_writeTimeoutMs); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (!is_readable())
            return -1;
        const int n = SSL_read(m_ssl, ptr, int(std::min<size_t>(size, INT_MAX)));
        if (n <= 0)
            return SSL_get_error(m_ssl, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
        if (m_capturing && m_capture.size() < kMaxHeadBytes)
            m_capture.append(ptr, size_t(n));
        return n;
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (size == 0)
            return 0;
        if (!is_writable())
            return -1;
        const int n = SSL_write(m_ssl, ptr, int(std::min<size_t>(size, INT_MAX)));
        return n > 0 ? n : -1;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(m_sock, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(m_sock, false, ip, port); }
    socket_t socket() const override { return m_sock; }

private:
    socket_t m_sock;
    SSL* m_ssl;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    bool m_capturing = false;
    std::string m_capture;
};

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

/// The library reads a body only for POST, PUT, PATCH and DELETE. A body sent with another method
/// (a GET with a JSON body, say) would be left in the stream and read as the next request, so it
/// is read here into the request, where the log and the routes find it.
void readBodyTheLibrarySkips(httplib::Stream& stream, httplib::Request& request)
{
    const std::string& m = request.method;
    if (m == "POST" || m == "PUT" || m == "PATCH" || m == "DELETE" || m == "PRI")
        return;
    const std::string lengthText = request.get_header_value("Content-Length");
    size_t length = 0;
    const auto [end, ec] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
    if (lengthText.empty() || ec != std::errc() || end != lengthText.data() + lengthText.size())
        return;
    length = std::min<size_t>(length, kMaxSkippedBody);
    request.body.resize(length);
    size_t done = 0;
    while (done < length) {
        const ssize_t n = stream.read(request.body.data() + done, length - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    request.body.resize(done);
}

} // namespace

RequestHead parseRequestHead(std::string_view raw)
{
    RequestHead head;
    bool first = true;
    while (!raw.empty()) {
        const size_t end = raw.find('\n');
        std::string_view line = raw.substr(0, end);
        raw = end == std::string_view::npos ? std::string_view() : raw.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (first) {
            head.requestLine = std::string(line);
            first = false;
            continue;
        }
        if (line.empty())
            break; // end of the head; the body follows
        if ((line.front() == ' ' || line.front() == '\t') && !head.headers.empty()) {
            // An obsolete folded line continues the previous value.
            head.headers.back().second += ' ';
            head.headers.back().second += trim(line);
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        head.headers.emplace_back(std::string(line.substr(0, colon)), std::string(trim(line.substr(colon + 1))));
    }
    return head;
}

SSL_CTX* makeServerContext(const std::string& certFile, const std::string& keyFile, std::string& error)
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context) {
        error = "cannot create a TLS context: " + openSslErrors();
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_options(context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    if (SSL_CTX_use_certificate_chain_file(context, certFile.c_str()) != 1) {
        error = "cannot load the certificate chain from " + certFile + ": " + openSslErrors();
    } else if (SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        error = "cannot load the private key from " + keyFile + ": " + openSslErrors();
    } else if (SSL_CTX_check_private_key(context) != 1) {
        error = "the private key in " + keyFile + " does not match the certificate in " + certFile;
    } else {
        return context;
    }
    SSL_CTX_free(context);
    return nullptr;
}

TlsServer::TlsServer(SSL_CTX* context) : m_context(context)
{
    SSL_CTX_up_ref(m_context);
}

TlsServer::~TlsServer()
{
    SSL_CTX_free(m_context);
}

const RequestHead& TlsServer::currentHead()
{
    return t_currentHead;
}

bool TlsServer::waitForRequest(SSL* ssl, socket_t sock) const
{
    // Poll in short slices so that stop() ends idle keep-alive connections at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    while (svr_sock_ != INVALID_SOCKET) {
        if (SSL_pending(ssl) > 0 || pollSocket(sock, POLLIN, 50))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
    return false;
}

bool TlsServer::process_and_close_socket(socket_t sock)
{
    bool ok = false;
    SSL* ssl = SSL_new(m_context);
    // A failed handshake (the client refused our certificate, or spoke plain HTTP) just closes.
    if (ssl && SSL_set_fd(ssl, sock) == 1 && SSL_accept(ssl) == 1) {
        const int readMs = int(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
        const int writeMs = int(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
        TlsStream stream(sock, ssl, readMs, writeMs);
        for (size_t remaining = keep_alive_max_count_; remaining > 0 && waitForRequest(ssl, sock); --remaining) {
            bool connectionClosed = false;
            stream.startCapture();
            ok = process_request(stream, remaining == 1, connectionClosed, [&](httplib::Request& request) {
                request.ssl = ssl;
                // Called once the head is read and before the body: the capture is the head.
                t_currentHead = parseRequestHead(stream.takeCapture());
                readBodyTheLibrarySkips(stream, request);
            });
            t_currentHead = {};
            if (!ok || connectionClosed)
                break;
        }
        SSL_shutdown(ssl);
    }
    ERR_clear_error();
    SSL_free(ssl);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace peer
