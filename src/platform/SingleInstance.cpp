#include "platform/SingleInstance.h"

#include "platform/DescriptorWait.h"
#include "platform/RuntimeFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvane {

namespace {
constexpr qint64 kMaxMessage = 64 * 1024;
constexpr qsizetype kMaxAnswer = 256;
constexpr std::chrono::milliseconds kRetryPause{100};
} // namespace

SingleInstance::SingleInstance(QString name, QString folder, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_folder(std::move(folder))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::socketPath() const { return m_folder + QLatin1Char('/') + m_name + QStringLiteral(".sock"); }
QString SingleInstance::lockPath() const { return m_folder + QLatin1Char('/') + m_name + QStringLiteral(".lock"); }

SingleInstance::Claim SingleInstance::claim(const QStringList& arguments, int interruptFd)
{
    if (m_folder.isEmpty()) {
        auto folder = RuntimeFolder::path();
        if (!folder) {
            m_error = folder.error().message;
            return Claim::Failed;
        }
        m_folder = folder.value();
    } else if (auto folder = RuntimeFolder::ensurePrivate(m_folder); !folder) {
        m_error = folder.error().message;
        return Claim::Failed;
    }

    m_lock = std::make_unique<QLockFile>(lockPath());
    // A lock left by a crashed run names a process that is gone; QLockFile takes it over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        if (!listen())
            return Claim::Failed;
        return Claim::Primary;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        m_error = QStringLiteral("Cannot create the lock file %1").arg(lockPath());
        return Claim::Failed;
    }
    return handOver(arguments, interruptFd);
}

bool SingleInstance::listen()
{
    // We hold the lock, so a socket file left here belongs to a run that is gone.
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        m_error = QStringLiteral("Cannot listen on %1: %2").arg(socketPath(), m_server->errorString());
        return false;
    }
    QFile::setPermissions(socketPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            // One line of JSON (the arguments), then the sender closes.
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->bytesAvailable() > kMaxMessage) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine())
                    return;
                const QJsonDocument doc = QJsonDocument::fromJson(socket->readLine().trimmed());
                QStringList arguments;
                for (const QJsonValue& v : doc.array())
                    arguments.append(v.toString());
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
                Q_EMIT messageReceived(arguments);
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

namespace {
// The connection of one attempt, closed when the attempt ends.
class Connection {
public:
    Connection() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~Connection()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

enum class Attempt { Answered, Retry, Interrupted };

// One connect, send and answer, within the hand-over's deadline. Retry: nobody listens yet, or
// the connection closed before an answer came.
Attempt attemptHandOver(const sockaddr_un& address, const QByteArray& message, int interruptFd, const QDeadlineTimer& deadline)
{
    using DescriptorWait::Outcome;
    Connection connection;
    const int fd = connection.fd();
    if (fd < 0)
        return Attempt::Retry;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS && errno != EINTR)
            return Attempt::Retry; // refused, missing, or its backlog is full
        const Outcome connected = DescriptorWait::until(fd, POLLOUT, interruptFd, deadline);
        if (connected != Outcome::Ready)
            return connected == Outcome::Interrupted ? Attempt::Interrupted : Attempt::Retry;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return Attempt::Retry;
    }

    for (qsizetype sent = 0; sent < message.size();) {
        const Outcome writable = DescriptorWait::until(fd, POLLOUT, interruptFd, deadline);
        if (writable != Outcome::Ready)
            return writable == Outcome::Interrupted ? Attempt::Interrupted : Attempt::Retry;
        const ssize_t n = ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return Attempt::Retry;
        sent += std::max<ssize_t>(n, 0);
    }

    // The answer is one line ("ok").
    QByteArray answer;
    while (!answer.contains('\n')) {
        const Outcome readable = DescriptorWait::until(fd, POLLIN, interruptFd, deadline);
        if (readable != Outcome::Ready)
            return readable == Outcome::Interrupted ? Attempt::Interrupted : Attempt::Retry;
        char buffer[64];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR) || answer.size() > kMaxAnswer)
            return Attempt::Retry;
        if (n > 0)
            answer.append(buffer, n);
    }
    return Attempt::Answered;
}
} // namespace

SingleInstance::Claim SingleInstance::handOver(const QStringList& arguments, int interruptFd)
{
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address{};
    if (size_t(path.size()) >= sizeof address.sun_path) {
        // The running instance could not listen there either; it still holds the lock.
        m_error = QStringLiteral("The running Korvane cannot be reached: the socket path %1 is too long").arg(socketPath());
        return Claim::Unreachable;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const QByteArray message = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';

    // The running instance may still be starting to listen: try again until the deadline.
    const QDeadlineTimer deadline(kHandOverTimeout);
    bool interrupted = false;
    for (;;) {
        const Attempt attempt = attemptHandOver(address, message, interruptFd, deadline);
        if (attempt == Attempt::Answered)
            return Claim::HandedOver;
        interrupted = attempt == Attempt::Interrupted;
        if (interrupted || deadline.hasExpired())
            break;
        const QDeadlineTimer pause(std::min<qint64>(deadline.remainingTime(), kRetryPause.count()));
        interrupted = DescriptorWait::until(-1, 0, interruptFd, pause) == DescriptorWait::Outcome::Interrupted;
        if (interrupted)
            break;
    }
    if (interrupted) {
        m_error = QStringLiteral("Asked to quit while handing over to the running Korvane");
        return Claim::Interrupted;
    }
    m_error = QStringLiteral("The running Korvane does not answer.");
    return Claim::Unreachable;
}

} // namespace korvane
