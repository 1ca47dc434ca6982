#include "support/FrozenInstance.h"

#include "platform/RuntimeFolder.h"

#include <QFile>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvane::test {

FrozenInstance::FrozenInstance(const QString& folder, bool listening)
    : m_lock(folder + QLatin1Char('/') + RuntimeFolder::instanceName() + QStringLiteral(".lock"))
{
    if (!RuntimeFolder::ensurePrivate(folder) || !m_lock.tryLock(0))
        return;
    if (!listening) {
        m_ready = true;
        return;
    }
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + RuntimeFolder::instanceName() + QStringLiteral(".sock"));
    sockaddr_un address{};
    if (size_t(path.size()) >= sizeof address.sun_path)
        return;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    m_ready = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(m_fd, 8) == 0;
}

FrozenInstance::~FrozenInstance()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        QFile::remove(m_lock.fileName().chopped(5) + QStringLiteral(".sock"));
    }
}

bool FrozenInstance::hasCaller() const
{
    pollfd fd{m_fd, POLLIN, 0};
    return m_fd >= 0 && ::poll(&fd, 1, 0) == 1;
}

} // namespace korvane::test
