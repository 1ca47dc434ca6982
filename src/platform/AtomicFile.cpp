#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::AtomicFile {

namespace {
Error systemError(const QString& what, const QString& path, int err)
{
    return Error{what + QStringLiteral(" ") + path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)), err};
}

SyncFunction& syncHook()
{
    static SyncFunction hook = nullptr;
    return hook;
}

SyncFunction syncFunction() { return syncHook() ? syncHook() : &::fsync; }

// Beside the target, carrying the writer's process id: a later start can tell the leftovers of
// a writer that died from the file of one still writing.
QString temporaryName(const QString& path)
{
    return path + QStringLiteral(".tmp-") + QString::number(::getpid()) + QLatin1Char('-')
        + QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

Stamp stampOf(const struct stat& st)
{
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The file system's clock may be coarser than two writes in a row: the new file is dated at
// least a nanosecond after the one it replaces, so its stamp always differs.
void stampNewerThanTarget(int fd, const QByteArray& targetName)
{
    timespec when {};
    ::clock_gettime(CLOCK_REALTIME, &when);
    struct stat st {};
    if (::stat(targetName.constData(), &st) == 0) {
        const timespec& old = st.st_mtim;
        if (when.tv_sec < old.tv_sec || (when.tv_sec == old.tv_sec && when.tv_nsec <= old.tv_nsec)) {
            when = old;
            if (++when.tv_nsec == 1000000000) {
                when.tv_nsec = 0;
                ++when.tv_sec;
            }
        }
    }
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    // At worst the file keeps the time the system gave it.
    ::futimens(fd, times);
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

    const QString temp = temporaryName(path);
    const QByteArray tempName = QFile::encodeName(temp);
    const QByteArray targetName = QFile::encodeName(path);
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return systemError(QStringLiteral("Cannot create"), temp, errno);
    // Every failure from here on closes the file and removes it: nothing is left open or behind.
    const auto abandon = [&](const QString& what, const QString& which, int err, bool open) {
        if (open)
            ::close(fd);
        ::unlink(tempName.constData());
        return systemError(what, which, err);
    };

    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abandon(QStringLiteral("Cannot write"), temp, n < 0 ? errno : EIO, true);
        written += n;
    }
    // The umask may have narrowed the mode; set it exactly.
    ::fchmod(fd, mode_t(mode));
    stampNewerThanTarget(fd, targetName);
    if (syncFunction()(fd) != 0)
        return abandon(QStringLiteral("Cannot flush"), temp, errno, true);
    if (::close(fd) != 0)
        return abandon(QStringLiteral("Cannot flush"), temp, errno, false);
    if (::rename(tempName.constData(), targetName.constData()) != 0)
        return abandon(QStringLiteral("Cannot replace"), path, errno, false);
    return Result<void>::success();
}

Result<Stamp> stamp(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return Error{QStringLiteral("No file ") + path, ENOENT};
        return systemError(QStringLiteral("Cannot look at"), path, err);
    }
    return stampOf(st);
}

Result<Contents> readStamped(const QString& path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return Error{QStringLiteral("No file ") + path, ENOENT};
        return systemError(QStringLiteral("Cannot read"), path, err);
    }
    const auto fail = [&](int err) {
        ::close(fd);
        if (err == EFBIG)
            return Error{QStringLiteral("The file ") + path + QStringLiteral(" is larger than ")
                             + QString::number(maxBytes) + QStringLiteral(" bytes"),
                         EFBIG};
        return systemError(QStringLiteral("Cannot read"), path, err);
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(errno);
    // A file too large is refused before a byte of it is read.
    if (maxBytes >= 0 && st.st_size > maxBytes)
        return fail(EFBIG);
    Contents contents;
    contents.stamp = stampOf(st);
    contents.bytes.resize(qsizetype(st.st_size));
    qsizetype size = 0;
    char spare[4096];
    for (;;) {
        // The file may have grown since fstat: past the size it had, read on until its end,
        // within the limit.
        const bool beyond = size == contents.bytes.size();
        char* into = beyond ? spare : contents.bytes.data() + size;
        const size_t room = beyond ? sizeof spare : size_t(contents.bytes.size() - size);
        const ssize_t n = ::read(fd, into, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        if (n == 0)
            break;
        if (beyond)
            contents.bytes.append(spare, qsizetype(n));
        size += n;
        if (maxBytes >= 0 && size > maxBytes)
            return fail(EFBIG);
    }
    ::close(fd);
    contents.bytes.resize(size);
    return contents;
}

Result<QByteArray> read(const QString& path)
{
    auto contents = readStamped(path);
    if (!contents)
        return contents.error();
    return std::move(contents->bytes);
}

int removeStaleTemporaries(const QString& folder)
{
    static const QRegularExpression naming(QStringLiteral(R"(^.+\.tmp-([1-9][0-9]{0,9})-[0-9a-f]{16}$)"));
    const QDir dir(folder);
    int removed = 0;
    const auto names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = naming.match(name);
        if (!match.hasMatch())
            continue;
        bool ok = false;
        const qlonglong pid = match.captured(1).toLongLong(&ok);
        if (!ok || pid > std::numeric_limits<pid_t>::max())
            continue;
        // Alive, or someone else's process (EPERM): its writer may still need the file.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray file = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        if (::lstat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::unlink(file.constData()) == 0)
            ++removed;
    }
    return removed;
}

void setSyncFunction(SyncFunction sync) { syncHook() = sync; }

} // namespace korvane::AtomicFile
