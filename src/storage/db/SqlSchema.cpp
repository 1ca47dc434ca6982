#include "storage/db/SqlSchema.h"

namespace korvane {

QStringList SqlTable::columnNames() const
{
    QStringList names;
    names.reserve(columns.size());
    for (const auto& c : columns)
        names.append(c.name);
    return names;
}

bool SqlTable::hasColumn(const QString& column) const
{
    for (const auto& c : columns)
        if (c.name == column)
            return true;
    return false;
}

QString SqlTable::createStatement(bool ifNotExists) const
{
    QStringList parts;
    for (const auto& c : columns)
        parts.append(c.name + QLatin1Char(' ') + c.type);
    return QStringLiteral("CREATE TABLE ") + (ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString()) + name +
           QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace korvane
