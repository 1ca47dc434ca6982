#include "state/NameFilter.h"

#include <QStringList>

namespace korvane {


bool passesNameFilter(const std::optional<QString>& name, const QString& text, const QString& mode)
{
    static const QStringList modes = {"Contains", "StartsWith", "DoesNotContains", "EndsWith", "Equals", "NotEqual"};
    if (!modes.contains(mode))
        return true;
    if (!name)
        return mode == QLatin1String("NotEqual");
    const QString value = name->trimmed().toLower();
    const QString filter = text.trimmed().toLower();
    if (mode == QLatin1String("Contains"))
        return value.contains(filter);
    if (mode == QLatin1String("StartsWith"))
        return value.startsWith(filter);
    if (mode == QLatin1String("DoesNotContains"))
        return !value.contains(filter);
    if (mode == QLatin1String("EndsWith"))
        return value.endsWith(filter);
    if (mode == QLatin1String("Equals"))
        return value == filter;
    return value != filter;
}

} // namespace korvane
