#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::AtomicFile {

namespace {
Error systemError(const QString& what, const QString& path, int err)
{
    return Error{what + QStringLiteral(" ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)), err};
}
} // namespace

bool makePrivateFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !makePrivateFolder(parent))
        return false;
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST;
}

bool restrictToOwner(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return errno == ENOENT;
    if ((st.st_mode & 077) == 0)
        return true;
    return ::chmod(name.constData(), st.st_mode & 0700) == 0;
}

bool makePrivateFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // The umask may have narrowed the mode further; set it exactly.
        const bool set = ::fchmod(fd, 0600) == 0;
        return ::close(fd) == 0 && set;
    }
    if (errno != EEXIST)
        return false;
    // Narrowing a file that is there is a best effort (it may belong to someone else).
    restrictToOwner(path);
    return true;
}

Result<void> write(const QString& path, const QByteArray& bytes, int mode)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!makePrivateFolder(folder))
        return systemError(QStringLiteral("Cannot create folder"), folder, errno);

    const QString temp = path + QStringLiteral(".tmp-")
        + QString::number(QRandomGenerator::system()->generate64(), 16);
    const QByteArray tempName = QFile::encodeName(temp);
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return systemError(QStringLiteral("Cannot create"), temp, errno);

    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = errno;
            ::close(fd);
            ::unlink(tempName.constData());
            return systemError(QStringLiteral("Cannot write"), temp, err);
        }
        written += n;
    }
    // The umask may have narrowed the mode; set it exactly.
    ::fchmod(fd, mode_t(mode));
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const int err = errno;
        ::unlink(tempName.constData());
        return systemError(QStringLiteral("Cannot flush"), temp, err);
    }
    if (::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        const int err = errno;
        ::unlink(tempName.constData());
        return systemError(QStringLiteral("Cannot replace"), path, err);
    }
    return Result<void>::success();
}

Result<QByteArray> read(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return Error{QStringLiteral("No file ") + path, ENOENT};
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + file.errorString(), EIO};
    return file.readAll();
}

} // namespace korvane::AtomicFile
