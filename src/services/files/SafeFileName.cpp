#include "services/files/SafeFileName.h"

#include <QDir>

namespace korvane::SafeFileName {

std::optional<QString> reduce(const QString& name)
{
    QString plain;
    plain.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            plain.append(QLatin1Char('_'));
        else if (c.category() != QChar::Other_Control && c != QChar(0))
            plain.append(c);
    }
    plain = plain.trimmed();
    if (plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String(".."))
        return std::nullopt;
    return plain;
}

std::optional<QString> inFolder(const QString& folder, const QString& name)
{
    const auto plain = reduce(name);
    if (!plain)
        return std::nullopt;
    const QString base = QDir::cleanPath(folder);
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + *plain);
    if (QFileInfo(path).absolutePath() != QFileInfo(base + QStringLiteral("/x")).absolutePath())
        return std::nullopt;
    return path;
}

} // namespace korvane::SafeFileName
