#include "support/RecordJson.h"

#include "records/RecordIO.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace korvane::test {

QByteArray recordFixture(const QString& name)
{
    QFile f(QStringLiteral(KORVANE_TEST_FIXTURES "/records/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll().trimmed();
}

QStringList goldenKeys(const QString& name)
{
    QStringList keys;
    for (const QByteArray& line : recordFixture(name).split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            keys.append(QString::fromUtf8(line.trimmed()));
    return keys;
}

QList<std::pair<QString, QByteArray>> jsonMembers(const QByteArray& json)
{
    records::ReadContext ctx{records::ReadOptions{}};
    const records::ParsedJson parsed(ctx, json);
    QList<std::pair<QString, QByteArray>> out;
    if (!parsed.root())
        return out;
    for (auto field : simdjson::dom::object(*parsed.root())) {
        const std::string value = simdjson::minify(field.value);
        out.append({QString::fromUtf8(field.key.data(), qsizetype(field.key.size())),
                    QByteArray(value.data(), qsizetype(value.size()))});
    }
    return out;
}

QJsonValue withoutNulls(const QJsonValue& v)
{
    if (v.isObject()) {
        QJsonObject out;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!it.value().isNull())
                out.insert(it.key(), withoutNulls(it.value()));
        return out;
    }
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue& item : v.toArray())
            out.append(withoutNulls(item));
        return out;
    }
    return v;
}

QByteArray nullObject(const QStringList& keys)
{
    QByteArray out = "{";
    for (const QString& key : keys)
        out += (out.size() > 1 ? ",\"" : "\"") + key.toUtf8() + "\":null";
    return out + '}';
}

} // namespace korvane::test
