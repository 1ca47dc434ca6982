#include "platform/WindowChannel.h"

#include "platform/DescriptorWait.h"
#include "platform/RuntimeFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <qcoro/qcorosignal.h>
#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace korvane {

namespace {
constexpr quint32 kMaxFrame = 4 * 1024 * 1024;
constexpr int kSecretBytes = 32;
constexpr int kHelloTimeoutMs = 5000;
// Base64 of the secret; anything longer is not one.
constexpr qsizetype kMaxSecretLine = (kSecretBytes + 2) / 3 * 4;

const QString kHello = QStringLiteral("hello");
const QString kWelcome = QStringLiteral("welcome");
} // namespace

// --- WindowChannel -----------------------------------------------------------------------------

WindowChannel::WindowChannel(QLocalSocket* socket, QObject* parent) : QObject(parent), m_socket(socket)
{
    m_socket->setParent(this);
    connect(m_socket, &QLocalSocket::readyRead, this, &WindowChannel::onReadyRead);
    connect(m_socket, &QLocalSocket::disconnected, this, [this] {
        const bool wasUp = m_authenticated;
        m_authenticated = false;
        failAll(QStringLiteral("The other window closed the connection"));
        if (wasUp)
            Q_EMIT disconnected();
    });
}

bool WindowChannel::isConnected() const
{
    return m_authenticated && m_socket && m_socket->state() == QLocalSocket::ConnectedState;
}

void WindowChannel::send(const QJsonObject& message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), frame.data());
    m_socket->write(frame + body);
    m_socket->flush();
}

void WindowChannel::onReadyRead()
{
    m_buffer += m_socket->readAll();
    while (m_buffer.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
        if (length > kMaxFrame) {
            m_socket->abort();
            return;
        }
        if (quint32(m_buffer.size()) < 4 + length)
            return;
        const QByteArray body = m_buffer.mid(4, int(length));
        m_buffer.remove(0, int(4 + length));
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            m_socket->abort();
            return;
        }
        onMessage(doc.object());
        if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState)
            return;
    }
}

void WindowChannel::onMessage(const QJsonObject& message)
{
    if (!m_authenticated) {
        if (m_serverSide) {
            const QByteArray presented = QByteArray::fromBase64(message.value(kHello).toString().toLatin1());
            const bool ok = presented.size() == m_secret.size() && !m_secret.isEmpty()
                && sodium_memcmp(presented.constData(), m_secret.constData(), size_t(m_secret.size())) == 0;
            if (!ok) {
                m_socket->abort();
                return;
            }
            m_authenticated = true;
            send(QJsonObject{{kWelcome, true}});
            Q_EMIT connected();
        } else if (message.value(kWelcome).toBool()) {
            m_authenticated = true;
            Q_EMIT connected();
        } else {
            m_socket->abort();
        }
        return;
    }

    const qint64 id = message.value(QStringLiteral("id")).toInteger(-1);
    if (id < 0)
        return;
    if (message.contains(QStringLiteral("method"))) {
        const QString method = message.value(QStringLiteral("method")).toString();
        QPointer<WindowChannel> self(this);
        Reply reply = [self, id](Result<QJsonValue> result) {
            if (!self || !self->isConnected())
                return;
            QJsonObject answer{{QStringLiteral("id"), id}};
            if (result)
                answer.insert(QStringLiteral("result"), result.value());
            else
                answer.insert(QStringLiteral("error"), result.error().message);
            self->send(answer);
        };
        if (!m_handler) {
            reply(Error{QStringLiteral("No handler for %1").arg(method)});
            return;
        }
        m_handler(method, message.value(QStringLiteral("args")), std::move(reply));
        return;
    }

    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    Completion done = std::move(it.value());
    m_pending.erase(it);
    if (QTimer* timer = m_timers.take(id))
        timer->deleteLater();
    if (message.contains(QStringLiteral("error")))
        done(Error{message.value(QStringLiteral("error")).toString()});
    else
        done(message.value(QStringLiteral("result")));
}

void WindowChannel::call(const QString& method, const QJsonValue& args, Completion done)
{
    if (!isConnected()) {
        done(Error{QStringLiteral("The other window is not connected")});
        return;
    }
    const qint64 id = m_nextId++;
    m_pending.insert(id, std::move(done));
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id] {
        const auto it = m_pending.find(id);
        if (it == m_pending.end())
            return;
        Completion late = std::move(it.value());
        m_pending.erase(it);
        if (QTimer* t = m_timers.take(id))
            t->deleteLater();
        late(Error{QStringLiteral("The other window did not answer")});
    });
    m_timers.insert(id, timer);
    timer->start(kCallTimeoutMs);
    send(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("args"), args}});
}

QCoro::Task<Result<QJsonValue>> WindowChannel::call(const QString& method, const QJsonValue& args)
{
    // The answer travels through a shared relay, so a late answer never touches a finished frame.
    struct Relay {
        Result<QJsonValue> result = Error{QStringLiteral("The other window did not answer")};
        bool finished = false;
        QTimer wake;
    };
    auto relay = std::make_shared<Relay>();
    relay->wake.setSingleShot(true);
    call(method, args, [relay](Result<QJsonValue> result) {
        relay->result = std::move(result);
        relay->finished = true;
        relay->wake.start(0);
    });
    if (!relay->finished)
        co_await qCoro(&relay->wake, &QTimer::timeout);
    co_return relay->result;
}

void WindowChannel::failAll(const QString& why)
{
    const auto pending = std::exchange(m_pending, {});
    for (QTimer* timer : std::exchange(m_timers, {}))
        timer->deleteLater();
    for (const Completion& done : pending)
        done(Error{why});
}

void WindowChannel::close()
{
    if (m_socket)
        m_socket->disconnectFromServer();
}

WindowChannel* WindowChannel::connectTo(const QString& socketPath, const QByteArray& secret, QObject* parent)
{
    auto* socket = new QLocalSocket;
    auto* channel = new WindowChannel(socket, parent);
    const QByteArray hello = secret;
    connect(socket, &QLocalSocket::connected, channel, [channel, hello] {
        channel->send(QJsonObject{{kHello, QString::fromLatin1(hello.toBase64())}});
    });
    socket->connectToServer(socketPath);
    return channel;
}

Result<QByteArray> WindowChannel::readInheritedSecret(std::chrono::milliseconds timeout, int interruptFd)
{
    if (::isatty(STDIN_FILENO))
        return Error{QStringLiteral("The tray window was started without its secret (its standard input is a terminal)")};
    return readSecret(STDIN_FILENO, timeout, interruptFd);
}

Result<QByteArray> WindowChannel::readSecret(int fd, std::chrono::milliseconds timeout, int interruptFd)
{
    // The parent writes the line as soon as the child runs; a pipe that stays silent (or a parent
    // that hangs) must not hold the process, nor keep it from quitting.
    const QDeadlineTimer deadline(timeout);
    QByteArray line;
    bool ended = false;
    while (!ended && !line.contains('\n')) {
        switch (DescriptorWait::until(fd, POLLIN, interruptFd, deadline)) {
        case DescriptorWait::Outcome::Interrupted:
            return Error{QStringLiteral("Asked to quit while waiting for the tray window's secret")};
        case DescriptorWait::Outcome::TimedOut:
            return Error{QStringLiteral("The tray window's secret did not arrive within %1 ms").arg(timeout.count())};
        case DescriptorWait::Outcome::Ready:
            break;
        }
        char buffer[kMaxSecretLine + 1];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return Error{QStringLiteral("The tray window's secret could not be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno)))};
        ended = n == 0;
        if (n > 0)
            line.append(buffer, n);
        if (line.size() > kMaxSecretLine + 1)
            return Error{QStringLiteral("The tray window's secret is longer than expected")};
    }
    if (const qsizetype end = line.indexOf('\n'); end >= 0)
        line.truncate(end);
    line = line.trimmed();
    if (line.isEmpty())
        return Error{QStringLiteral("The tray window's standard input ended before its secret came")};
    const auto decoded = QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kSecretBytes)
        return Error{QStringLiteral("The tray window's secret is not valid")};
    return *decoded;
}

// --- WindowChannelServer -----------------------------------------------------------------------

WindowChannelServer::WindowChannelServer(QString folder, QObject* parent) : QObject(parent), m_folder(std::move(folder)) {}

WindowChannelServer::~WindowChannelServer()
{
    if (m_server) {
        m_server->close();
        QLocalServer::removeServer(m_socketPath);
    }
}

QByteArray WindowChannelServer::secretForChild() const { return m_secret.toBase64(); }

Result<void> WindowChannelServer::listen()
{
    if (sodium_init() < 0)
        return Error{QStringLiteral("The random source is not available")};
    auto folder = m_folder.isEmpty() ? RuntimeFolder::path() : RuntimeFolder::ensurePrivate(m_folder);
    if (!folder)
        return folder.error();
    m_secret.resize(kSecretBytes);
    randombytes_buf(m_secret.data(), size_t(m_secret.size()));
    m_socketPath = folder.value() + QLatin1Char('/') + RuntimeFolder::windowSocketName(QCoreApplication::applicationPid());
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath))
        return Error{QStringLiteral("Cannot listen on %1: %2").arg(m_socketPath, m_server->errorString())};
    QFile::setPermissions(m_socketPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            auto* channel = new WindowChannel(socket, this);
            channel->m_serverSide = true;
            channel->m_secret = m_secret;
            // A peer that does not present the secret in time is dropped.
            QTimer::singleShot(kHelloTimeoutMs, channel, [channel] {
                if (!channel->m_authenticated)
                    channel->m_socket->abort();
            });
            connect(channel, &WindowChannel::connected, this, [this, channel] {
                if (m_peer && m_peer != channel)
                    m_peer->close();
                m_peer = channel;
                Q_EMIT peerConnected(channel);
            });
            connect(socket, &QLocalSocket::disconnected, channel, [this, channel] {
                if (m_peer == channel) {
                    m_peer = nullptr;
                    Q_EMIT peerDisconnected();
                }
                channel->deleteLater();
            });
        }
    });
    return Result<void>::success();
}

} // namespace korvane
