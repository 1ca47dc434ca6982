#pragma once
// The calls between the main window's process and the tray window's process: one local socket
// in the private runtime folder (0700 folder, 0600 socket), and a secret made for the run that
// the tray process receives on an inherited pipe. A peer that does not present the secret first
// is dropped, so no other process can ask for the master password or the keys.
//
// Messages are length-prefixed JSON objects; either side may call the other:
//   {"id": n, "method": "...", "args": <json>}   ->   {"id": n, "result": <json>} or {"id": n, "error": "..."}
#include "core/Result.h"

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>

#include <qcoro/qcorotask.h>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace korvane {

class WindowChannel : public QObject {
    Q_OBJECT
public:
    using Reply = std::function<void(Result<QJsonValue>)>;
    using Handler = std::function<void(const QString& method, const QJsonValue& args, Reply reply)>;
    using Completion = std::function<void(Result<QJsonValue>)>;

    static constexpr int kCallTimeoutMs = 10000;

    /// Answers the other side's calls; without a handler every call fails.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    bool isConnected() const;
    /// Calls `method` on the other side; `done` runs once, with the answer or the failure
    /// (no connection, the other side's error, no answer within kCallTimeoutMs).
    void call(const QString& method, const QJsonValue& args, Completion done);
    QCoro::Task<Result<QJsonValue>> call(const QString& method, const QJsonValue& args = {});

    /// The tray side: connects to `socketPath` and presents `secret`; `connected` follows once the
    /// main side accepted it.
    static WindowChannel* connectTo(const QString& socketPath, const QByteArray& secret, QObject* parent = nullptr);

    /// How long the tray process waits for the secret on its standard input.
    static constexpr std::chrono::milliseconds kSecretTimeout{3000};

    /// Reads the secret the parent wrote on the inherited pipe (standard input): one line of
    /// Base64 ended by a newline or the pipe's end, within `timeout`. When `interruptFd` (see
    /// UnixSignals) becomes readable the wait ends at once. Fails saying why, never with the
    /// secret in the message.
    static Result<QByteArray> readInheritedSecret(std::chrono::milliseconds timeout = kSecretTimeout, int interruptFd = -1);
    /// The same from any descriptor.
    static Result<QByteArray> readSecret(int fd, std::chrono::milliseconds timeout, int interruptFd = -1);

    void close();

Q_SIGNALS:
    void connected();
    void disconnected();

private:
    friend class WindowChannelServer;
    explicit WindowChannel(QLocalSocket* socket, QObject* parent);
    void onReadyRead();
    void onMessage(const QJsonObject& message);
    void send(const QJsonObject& message);
    void failAll(const QString& why);

    QLocalSocket* m_socket = nullptr;
    QByteArray m_buffer;
    bool m_authenticated = false;
    bool m_serverSide = false;
    QByteArray m_secret; // server side: what the peer must present
    qint64 m_nextId = 1;
    QHash<qint64, Completion> m_pending;
    QHash<qint64, QTimer*> m_timers;
    Handler m_handler;
};

/// The main window's side: listens for the tray window and accepts one authenticated peer.
class WindowChannelServer : public QObject {
    Q_OBJECT
public:
    /// `folder`: the private runtime folder when empty.
    explicit WindowChannelServer(QString folder = {}, QObject* parent = nullptr);
    ~WindowChannelServer() override;

    /// Makes the secret and starts listening on a socket of its own for this run.
    Result<void> listen();
    QString socketPath() const { return m_socketPath; }
    /// Base64 of the run's secret, handed to the tray process on its standard input.
    QByteArray secretForChild() const;
    /// The authenticated peer, or null.
    WindowChannel* peer() const { return m_peer; }

Q_SIGNALS:
    void peerConnected(korvane::WindowChannel* channel);
    void peerDisconnected();

private:
    QString m_folder;
    QString m_socketPath;
    QByteArray m_secret;
    QLocalServer* m_server = nullptr;
    QPointer<WindowChannel> m_peer;
};

} // namespace korvane
