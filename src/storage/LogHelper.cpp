#include "storage/LogHelper.h"

#include "core/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korvane {

namespace {
Clock& logClock()
{
    static Clock clock;
    return clock;
}

const QByteArray kSeparator = " \n ----------------- \n ";
} // namespace

QString LogHelper::getFileName() { return QStringLiteral("logs__windows__.txt"); }

QString LogHelper::getLogFilePath() { return AppPaths::join(AppPaths::applicationSupport(), getFileName()); }

bool LogHelper::logFileExist() { return QFile::exists(getLogFilePath()); }

bool LogHelper::createLogFile()
{
    // Creates it owner-only, or narrows a file an older version left readable by others; errors
    // are swallowed.
    AtomicFile::makePrivateFile(getLogFilePath());
    return true;
}

QString LogHelper::formatTimestamp(std::int64_t micros)
{
    const std::int64_t millis = micros >= 0 ? micros / 1000 : (micros - 999) / 1000;
    const int subMillis = int(micros - millis * 1000);
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
    QString text = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (subMillis != 0)
        text += QStringLiteral("%1").arg(subMillis, 3, 10, QLatin1Char('0'));
    return text + QLatin1Char('Z');
}

bool LogHelper::writeInLog(const QString& message)
{
    QByteArray record = kSeparator;
    record += QCoreApplication::applicationVersion().toUtf8();
    record += ": ";
    record += formatTimestamp(logClock().nowMicros()).toUtf8();
    record += " | ";
    record += message.toUtf8();

    // One write in append mode: the kernel places each record at the end of the file as a whole,
    // so two processes logging at once interleave records, never bytes. A missing file is made
    // owner-only first.
    const QByteArray name = QFile::encodeName(getLogFilePath());
    int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && AtomicFile::makePrivateFile(getLogFilePath()))
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return true;
    qsizetype written = 0;
    while (written < record.size()) {
        const ssize_t n = ::write(fd, record.constData() + written, size_t(record.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    ::close(fd);
    return true;
}

std::optional<QString> LogHelper::getContentOfLogFile()
{
    QFile file(getLogFilePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

bool LogHelper::deleteLogFile()
{
    if (!logFileExist())
        return false;
    QFile::remove(getLogFilePath());
    createLogFile();
    return true;
}

bool LogHelper::openLogFile()
{
    if (!logFileExist())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(getLogFilePath()));
}

void LogHelper::setClock(Clock clock) { logClock() = std::move(clock); }

} // namespace korvane
