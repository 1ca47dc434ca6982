#include "core/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace korvane::AppPaths {

namespace {
// Creates the folder and its missing parents with 0700 (as the XDG folders should be); folders
// that exist are left as they are.
bool makeFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !makeFolder(parent))
        return false;
    return ::mkdir(name.constData(), 0700) == 0 || errno == EEXIST;
}

// The program's own folder is set to 0700 even when it exists, so a folder left open to others
// by an older version is closed on the next start. The umask plays no part.
void makeOwnerOnly(const QString& path)
{
    if (!makeFolder(path))
        return;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 07777) != 0700)
        ::chmod(name.constData(), 0700);
}

QString ensured(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (!path.isEmpty())
        makeOwnerOnly(path);
    return path;
}
} // namespace

QString applicationSupport() { return ensured(QStandardPaths::AppDataLocation); }
QString cache() { return ensured(QStandardPaths::CacheLocation); }
QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
QString temporary() { return QStandardPaths::writableLocation(QStandardPaths::TempLocation); }
QString downloads() { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); }

QString join(const QString& folder, const QString& name)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

} // namespace korvane::AppPaths
