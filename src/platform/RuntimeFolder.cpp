#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace korvane::RuntimeFolder {

namespace {
// Connecting tells a socket that nobody listens on (refused) from a live one; a listener that is
// stopped or slow still accepts into its backlog, so it is never taken for stale.
bool nobodyListens(const QByteArray& path)
{
    sockaddr_un address{};
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const bool refused = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

// A lock file names its owner on its first line (the process id) and its host on its third.
// Stale when that process is gone on this host and nobody holds the file's lock; removed while
// this holds that lock, and only when the name still leads to the file that was read.
bool removeLockOfGoneOwner(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    const QList<QByteArray> lines = QByteArray(buffer, int(std::max<ssize_t>(n, 0))).split('\n');
    bool isNumber = false;
    const qint64 pid = lines.value(0).toLongLong(&isNumber);
    const QByteArray host = lines.value(2);
    bool removed = false;
    if (isNumber && pid > 0 && pid != ::getpid() && (host.isEmpty() || host == QSysInfo::machineHostName().toUtf8())
        && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat opened {}, named {};
        removed = ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_ino == named.st_ino
            && opened.st_dev == named.st_dev && ::unlink(path.constData()) == 0;
    }
    ::close(fd);
    return removed;
}
} // namespace

Result<QString> ensurePrivate(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return Error{QStringLiteral("Cannot create the folder %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return Error{QStringLiteral("Cannot read the folder %1").arg(path)};
    if (!S_ISDIR(info.st_mode))
        return Error{QStringLiteral("%1 is not a folder").arg(path)};
    if (info.st_uid != ::getuid())
        return Error{QStringLiteral("The folder %1 belongs to another user").arg(path)};
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return Error{QStringLiteral("Cannot make the folder %1 private").arg(path)};
    return path;
}

Result<QString> path()
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isDir()) {
        // No session runtime folder: a private folder of our own under the temporary folder.
        return ensurePrivate(QDir::tempPath() + QStringLiteral("/korvane-") + QString::number(::getuid()));
    }
    return ensurePrivate(QDir::cleanPath(base + QStringLiteral("/korvane")));
}

QString windowSocketName(qint64 pid) { return QStringLiteral("window-%1.sock").arg(pid); }

QStringList removeStale(const QString& folder)
{
    static const QRegularExpression socketName(QStringLiteral("^(instance|window-[0-9]+)\\.sock$"));
    static const QRegularExpression lockName(QStringLiteral("^instance\\.lock$"));
    QStringList removed;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString& name : names) {
        const bool isSocketName = socketName.match(name).hasMatch();
        if (!isSocketName && !lockName.match(name).hasMatch())
            continue;
        const QByteArray native = QFile::encodeName(folder + QLatin1Char('/') + name);
        struct stat info {};
        if (::lstat(native.constData(), &info) != 0 || info.st_uid != ::getuid())
            continue;
        const bool gone = isSocketName ? S_ISSOCK(info.st_mode) && nobodyListens(native) && ::unlink(native.constData()) == 0
                                       : S_ISREG(info.st_mode) && removeLockOfGoneOwner(native);
        if (gone)
            removed.append(name);
    }
    return removed;
}

} // namespace korvane::RuntimeFolder
