#include "platform/UrlScheme.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace korvane::UrlScheme {

namespace {
// Desktop entry Exec values quote arguments with double quotes and escape "\", "\"", "`" and "$".
QString quoteExec(const QString& path)
{
    QString escaped;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            escaped += QLatin1Char('%');
        escaped += c;
    }
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
} // namespace

QString desktopEntry(const QString& scheme, const QString& executable)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Korvane\n"
                          "Exec=%1 %u\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType=x-scheme-handler/%2;\n")
        .arg(quoteExec(executable), scheme);
}

QString desktopEntryPath(const QString& scheme)
{
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    return applications + QStringLiteral("/korvane-") + scheme + QStringLiteral("-handler.desktop");
}

Result<void> registerScheme(const QString& scheme, const QString& executable)
{
    const QString path = desktopEntryPath(scheme);
    const QByteArray wanted = desktopEntry(scheme, executable).toUtf8();
    if (auto existing = AtomicFile::read(path); existing && existing.value() == wanted)
        return Result<void>::success();
    // Desktop entries are public files of the user's desktop: readable, not secret.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return AtomicFile::write(path, wanted, 0644);
}

} // namespace korvane::UrlScheme
