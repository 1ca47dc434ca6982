#include "support/RecordFixtures.h"

#include "records/RecordIO.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <ctime>

namespace korvane::test {

QByteArray recordFixture(const QString& name)
{
    QFile f(QStringLiteral(KORVANE_TEST_FIXTURES "/records/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll().trimmed();
}

QStringList recordFixtureKeys(const QString& name)
{
    QStringList keys;
    for (const QByteArray& line : recordFixture(name).split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            keys.append(QString::fromUtf8(line));
    return keys;
}

QByteArray nullObject(const QStringList& keys)
{
    QByteArray out = "{";
    for (const QString& key : keys)
        out += (out.size() > 1 ? ",\"" : "\"") + key.toUtf8() + "\":null";
    return out + '}';
}

QList<std::pair<QString, QByteArray>> jsonMembers(const QByteArray& json)
{
    records::ReadContext ctx{records::ReadOptions{}};
    const records::ParsedJson parsed(ctx, json);
    QList<std::pair<QString, QByteArray>> out;
    if (!parsed.root() || !parsed.root()->is_object())
        return out;
    for (auto field : simdjson::dom::object(*parsed.root())) {
        const std::string value = simdjson::minify(field.value);
        out.append({QString::fromUtf8(field.key.data(), qsizetype(field.key.size())),
                    QByteArray(value.data(), qsizetype(value.size()))});
    }
    return out;
}

QStringList jsonMemberKeys(const QByteArray& json)
{
    QStringList keys;
    for (const auto& [key, value] : jsonMembers(json))
        keys.append(key);
    return keys;
}

QByteArray jsonMember(const QByteArray& json, const QString& key)
{
    for (const auto& [k, value] : jsonMembers(json))
        if (k == key)
            return value;
    return {};
}

QJsonValue withoutNulls(const QJsonValue& value)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!it.value().isNull())
                out.insert(it.key(), withoutNulls(it.value()));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& item : value.toArray())
            out.append(withoutNulls(item));
        return out;
    }
    return value;
}

QJsonValue parsedJsonValue(const QByteArray& text) { return QJsonDocument::fromJson("[" + text + "]").array().first(); }

QString memberDifference(const QByteArray& expected, const QByteArray& actual)
{
    const auto want = jsonMembers(expected);
    const auto got = jsonMembers(actual);
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        if (i >= want.size())
            return QStringLiteral("unexpected member %1").arg(got[i].first);
        if (i >= got.size())
            return QStringLiteral("missing member %1").arg(want[i].first);
        if (want[i] != got[i])
            return QStringLiteral("expected %1: %2, found %3: %4")
                .arg(want[i].first, QString::fromUtf8(want[i].second), got[i].first, QString::fromUtf8(got[i].second));
    }
    return {};
}

QString recordMemberDifference(const QByteArray& read, const QByteArray& written, const QStringList& recordKeys)
{
    const auto in = jsonMembers(read);
    const auto out = jsonMembers(written);
    for (qsizetype i = 0; i < std::max(in.size(), out.size()); ++i) {
        if (i >= in.size())
            return QStringLiteral("written has more: %1").arg(out[i].first);
        if (i >= out.size())
            return QStringLiteral("written lacks %1").arg(in[i].first);
        const auto& [key, value] = in[i];
        const auto& [writtenKey, writtenValue] = out[i];
        if (key != writtenKey)
            return QStringLiteral("member %1: %2 written as %3").arg(i).arg(key, writtenKey);
        const bool record = value.startsWith('{') || recordKeys.contains(key);
        const bool same = record ? withoutNulls(parsedJsonValue(writtenValue)) == withoutNulls(parsedJsonValue(value))
                                 : writtenValue == value;
        if (!same)
            return QStringLiteral("%1: %2 written as %3").arg(key, QString::fromUtf8(value), QString::fromUtf8(writtenValue));
    }
    return {};
}

void useZoneAwayFromUtc()
{
    qputenv("TZ", "America/St_Johns");
    tzset();
}

} // namespace korvane::test
