#pragma once
// An HTTPS server over cpp-httplib that also keeps each request's header lines in the order they
// arrived (the library's own header map sorts them by name).
#include "PeerTypes.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <string>

namespace peer {

/// The request line and header lines of one request, as received.
struct RequestHead {
    std::string requestLine;
    HeaderList headers;
};

/// Parses the raw bytes of a request head ("GET / HTTP/1.1\r\nName: value\r\n...\r\n\r\n").
RequestHead parseRequestHead(std::string_view raw);

class TlsServer : public httplib::Server {
public:
    /// `context` holds the server certificate and key; the server keeps a reference to it.
    explicit TlsServer(SSL_CTX* context);
    ~TlsServer() override;

    /// The head of the request being handled on the calling thread. Route handlers run on the
    /// thread that read their request, so this is the head of the request they answer.
    static const RequestHead& currentHead();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool waitForRequest(SSL* ssl, socket_t sock) const;

    SSL_CTX* m_context;
};

/// Loads a PEM certificate chain and its private key into a new TLS server context (TLS 1.2 or
/// later); nullptr with `error` filled when they cannot be used.
SSL_CTX* makeServerContext(const std::string& certFile, const std::string& keyFile, std::string& error);

} // namespace peer
