#include "platform/SingleInstance.h"

#include "platform/RuntimeFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace korvane {

namespace {
constexpr int kConnectAttempts = 25;
constexpr int kAttemptWaitMs = 200;
constexpr qint64 kMaxMessage = 64 * 1024;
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

SingleInstance::Claim SingleInstance::claim(const QStringList& arguments)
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
    if (handOver(arguments))
        return Claim::HandedOver;
    return Claim::Unreachable;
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

bool SingleInstance::handOver(const QStringList& arguments)
{
    // The running instance may still be starting to listen: try for a few seconds.
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(kAttemptWaitMs)) {
            const QByteArray line = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
            socket.write(line);
            socket.flush();
            QDeadlineTimer deadline(3000);
            while (!socket.canReadLine() && !deadline.hasExpired()
                   && socket.state() == QLocalSocket::ConnectedState)
                socket.waitForReadyRead(int(deadline.remainingTime()));
            if (socket.canReadLine())
                return true;
        }
        QThread::msleep(kAttemptWaitMs);
    }
    m_error = QStringLiteral("Another Korvane holds %1 but does not answer").arg(lockPath());
    return false;
}

} // namespace korvane
