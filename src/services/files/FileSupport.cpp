#include "services/files/FileSupport.h"

#include "core/AppPaths.h"
#include "platform/AtomicFile.h"
#include "storage/AppDatabase.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"
#include "services/files/SafeFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace korvane::fileSupport {

QString downloads() { return AppPaths::downloads(); }
QString downloadsTemp() { return AppPaths::join(downloads(), QStringLiteral("Temp")); }

bool isPersonal(const PreferenceService& preferences) { return preferences.getValueBool(QStringLiteral("isPersonal")); }

std::optional<QString> personalFolder(const FileHooks& hooks)
{
    if (!hooks.personalFolderParts)
        return std::nullopt;
    const auto parts = hooks.personalFolderParts();
    if (!parts)
        return std::nullopt;
    return SafeFileName::reduce(parts->first + QLatin1Char('.') + parts->second);
}

QString neutralised(const QString& cell)
{
    static const QString starters = QStringLiteral("=+-@\t\r");
    if (!cell.isEmpty() && starters.contains(cell.front()))
        return QLatin1Char('\'') + cell;
    return cell;
}

QString csvField(const QString& cell)
{
    QString text = neutralised(cell);
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool insideDownloads(const QString& path)
{
    const QString root = QDir::cleanPath(QFileInfo(downloads()).absoluteFilePath()) + QLatin1Char('/');
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return target.startsWith(root);
}

QString withoutDiacritics(const QString& text)
{
    QString bare;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            bare.append(c);
    return bare;
}

void notice(const FileHooks& hooks, DownloadNotice kind)
{
    if (hooks.showNotice)
        hooks.showNotice(kind);
}

} // namespace korvane::fileSupport
