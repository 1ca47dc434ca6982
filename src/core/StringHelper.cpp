#include "core/StringHelper.h"

namespace korvane::StringHelper {

QString format(QString text, const QStringList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        text.replace(QLatin1Char('{') + QString::number(i) + QLatin1Char('}'), values[i]);
    return text;
}

} // namespace korvane::StringHelper
