#include "platform/UrlScheme.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

namespace korvane::UrlScheme {

namespace {
const QByteArray kDefaultsGroup = QByteArrayLiteral("[Default Applications]");

// Characters the desktop entry rules reserve in Exec arguments: an argument holding one of them
// must be quoted.
bool isReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c) || c.category() == QChar::Other_Control;
}

// Values of type string escape these once more, after the Exec quoting; a backslash written by
// the quoting thus becomes two.
QString escapeStringValue(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QByteArray withoutCarriageReturn(const QByteArray& line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

bool isGroupHeader(const QByteArray& line)
{
    return withoutCarriageReturn(line).trimmed().startsWith('[');
}

// The key of a "key=value" line; nothing for blanks and comments.
QByteArray keyOf(const QByteArray& line)
{
    const QByteArray trimmed = withoutCarriageReturn(line).trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith('#'))
        return {};
    const qsizetype equals = trimmed.indexOf('=');
    return equals < 0 ? QByteArray() : trimmed.left(equals).trimmed();
}
} // namespace

QString execLine(const QString& executable)
{
    bool plain = !executable.isEmpty();
    for (const QChar c : executable)
        plain = plain && !isReserved(c) && c != QLatin1Char('%');
    if (plain)
        return executable + QStringLiteral(" %u");

    QString quoted = QStringLiteral("\"");
    for (const QChar c : executable) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return escapeStringValue(quoted) + QStringLiteral(" %u");
}

QString desktopEntry(const QString& scheme, const QString& executable)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Korvane\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType=x-scheme-handler/%2;\n")
        .arg(execLine(executable), scheme);
}

QString desktopEntryPath(const QString& scheme)
{
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    return applications + QStringLiteral("/korvane-") + scheme + QStringLiteral("-handler.desktop");
}

QString mimeAppsListPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
}

QByteArray withDefaultHandler(const QByteArray& existing, const QString& scheme, const QString& desktopFile)
{
    const QByteArray key = QByteArrayLiteral("x-scheme-handler/") + scheme.toUtf8();
    const QByteArray wanted = key + '=' + desktopFile.toUtf8();

    QList<QByteArray> lines = existing.split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast(); // the text's final line break

    QList<QByteArray> out;
    out.reserve(lines.size() + 3);
    bool inDefaults = false;
    bool inFirstDefaults = false;
    bool seenDefaults = false;
    bool placed = false;
    qsizetype insertAt = -1; // after the last non-blank line of the first defaults group
    for (const QByteArray& line : std::as_const(lines)) {
        if (isGroupHeader(line)) {
            inDefaults = withoutCarriageReturn(line).trimmed() == kDefaultsGroup;
            inFirstDefaults = inDefaults && !seenDefaults;
            seenDefaults = seenDefaults || inDefaults;
            out << line;
            if (inFirstDefaults)
                insertAt = out.size();
            continue;
        }
        if (inDefaults && keyOf(line) == key) {
            // The first line for our scheme takes our entry; a later one would contradict it.
            if (!placed)
                out << wanted;
            placed = true;
            continue;
        }
        out << line;
        if (inFirstDefaults && !withoutCarriageReturn(line).trimmed().isEmpty())
            insertAt = out.size();
    }
    if (!placed) {
        if (insertAt >= 0) {
            out.insert(insertAt, wanted);
        } else {
            if (!out.isEmpty() && !withoutCarriageReturn(out.constLast()).trimmed().isEmpty())
                out << QByteArray();
            out << kDefaultsGroup << wanted;
        }
    }
    return out.join('\n') + '\n';
}

Result<void> registerScheme(const QString& scheme, const QString& executable)
{
    const QString path = desktopEntryPath(scheme);
    const QByteArray wanted = desktopEntry(scheme, executable).toUtf8();
    if (auto existing = AtomicFile::read(path); !existing || existing.value() != wanted) {
        // Desktop entries are public files of the user's desktop: readable, not secret.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (auto written = AtomicFile::write(path, wanted, 0644); !written)
            return written;
    }

    // A mimeapps.list kept as a link (a dotfiles folder) is updated where it points.
    QString list = mimeAppsListPath();
    const QFileInfo listInfo(list);
    if (listInfo.isSymLink() && listInfo.exists())
        list = listInfo.canonicalFilePath();
    QByteArray current;
    int mode = 0644;
    if (auto read = AtomicFile::read(list); read) {
        current = read.value();
        // The replacement keeps the rights the user's file had.
        if (struct stat info{}; ::stat(QFile::encodeName(list).constData(), &info) == 0)
            mode = int(info.st_mode & 07777);
    } else if (read.error().code != ENOENT) {
        return read.error();
    }
    const QByteArray merged = withDefaultHandler(current, scheme, QFileInfo(path).fileName());
    if (merged == current)
        return Result<void>::success();
    return AtomicFile::write(list, merged, mode);
}

} // namespace korvane::UrlScheme
