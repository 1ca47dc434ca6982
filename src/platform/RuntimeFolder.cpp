#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::RuntimeFolder {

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

} // namespace korvane::RuntimeFolder
