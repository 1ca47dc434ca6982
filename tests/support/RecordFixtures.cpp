#include "support/RecordFixtures.h"

#include <QFile>
#include <ctime>

namespace korvane::test {

QByteArray recordFixture(const QString& name)
{
    QFile f(QStringLiteral(KORVANE_TEST_FIXTURES "/records/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll().trimmed();
}

QStringList goldenKeys(const QString& stem)
{
    QStringList keys;
    for (const QByteArray& line : recordFixture(stem + QStringLiteral("_keys.txt")).split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            keys.append(QString::fromUtf8(line.trimmed()));
    return keys;
}

QByteArray allNullObject(const QStringList& keys)
{
    QByteArray out = "{";
    for (const QString& key : keys)
        out += (out.size() > 1 ? ",\"" : "\"") + key.toUtf8() + "\":null";
    return out + '}';
}

void useZoneAwayFromUtc()
{
    qputenv("TZ", "America/St_Johns");
    tzset();
}

} // namespace korvane::test
