#pragma once
// The local peer services (korvane-peer) as a child process of a test: started on a free loopback
// port with a certificate from a test CA, read back and scripted through its control routes, and
// stopped (never left behind) when the object goes.
#include "core/Result.h"
#include "support/TestCa.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslError>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace korvane::test {

/// What came back for one request.
struct HttpResult {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    QList<QSslError> sslErrors;
    int status = 0; ///< 0 when no answer arrived.
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray body;
};

/// Waits until `reply` finishes (aborting it after `waitMs`), then deletes it.
HttpResult waitForReply(QNetworkReply* reply, int waitMs = 30000);

/// The answer the peer gives to `method` `path` (the path as sent, without the query). Several
/// answers for the same method and path answer in the order added; `times` limits how many
/// requests one answers (unset: all of them until reset).
struct ScriptedAnswer {
    QByteArray method;
    QString path;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::optional<int> times;
};

class PeerProcess {
public:
    /// The peer will serve a certificate from a CA it makes in a temporary folder.
    PeerProcess();
    /// The peer will serve `ca`'s server certificate.
    explicit PeerProcess(TestCa ca);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    /// Starts the peer and waits for the port it listens on.
    Result<void> start();
    /// Closes the peer's standard input and waits for it to end; true when it ended by itself
    /// with exit code 0.
    bool stop();
    bool isRunning() const;

    int port() const { return m_port; }
    /// "https://127.0.0.1:<port>"
    QUrl baseUrl() const;
    /// `pathAndQuery` ("/a/b?c=d", already encoded) on the peer.
    QUrl url(const QString& pathAndQuery) const;
    const TestCa& ca() const { return *m_ca; }
    /// TLS settings that trust the system CAs and the peer's test CA.
    QSslConfiguration sslConfiguration() const;

    /// Every request the peer received since the last reset, oldest first (see tools/peer).
    Result<QJsonArray> requests();
    Result<void> script(const ScriptedAnswer& answer);
    /// Forgets the requests received and the scripted answers.
    Result<void> reset();
    /// A request to one of the peer's control routes ("/__peer/..."); the answer's body.
    Result<QByteArray> control(const QByteArray& method, const QString& path, const QByteArray& body = {});

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::optional<TestCa> m_ca;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QNetworkAccessManager> m_network;
    int m_port = 0;
};

} // namespace korvane::test
