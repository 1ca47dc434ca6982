#pragma once
// Fixtures of the record tests: key lists in a writer's order, full payloads, and comparing what a
// record wrote with what it read, member by member.
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace korvane::test {

/// The contents of tests/fixtures/records/<name>, without surrounding white space; a missing
/// fixture stops the test program.
QByteArray recordFixture(const QString& name);
/// The lines of a key list fixture (one key a line; lines starting with '#' are comments).
QStringList fixtureKeys(const QString& name);
/// {"k1":null,"k2":null,...}: what a record with nothing set writes when it writes every key.
QByteArray nullObject(const QStringList& keys);

/// The top-level members of a JSON object in their order, each value as compact JSON text.
QList<std::pair<QString, QByteArray>> jsonMembers(const QByteArray& json);
/// A JSON value without the members that are null, at any depth: what a record holds, whatever
/// keys its writer adds as null.
QJsonValue withoutNulls(const QJsonValue& value);
/// One JSON value given as text (any kind, not only an object or an array).
QJsonValue jsonValue(const QByteArray& text);

/// Moves the process's time zone away from UTC (to a half-hour offset), so that a local date
/// written back as UTC, or the reverse, shows in a test.
void awayFromUtc();

/// Empty when the record R built empty, read from {} and read from every key null writes
/// `keys`, all null, in their order, and reads back as the empty record; else what differs.
template <typename R>
QString emptyRecordDifference(const QStringList& keys)
{
    const QByteArray expected = nullObject(keys);
    if (const QByteArray built = R().toJson(); built != expected)
        return QStringLiteral("built empty, written as %1").arg(QString::fromUtf8(built));
    const auto fromEmpty = R::fromJson("{}");
    if (!fromEmpty.ok() || fromEmpty.value().toJson() != expected)
        return QStringLiteral("{} does not read back as the empty record");
    const auto allNull = R::fromJson(expected);
    if (!allNull.ok() || !(allNull.value() == R()))
        return QStringLiteral("every key null does not read as the empty record");
    return {};
}

/// Empty when `written` has the members of `read` in the same order with the same values; else
/// a description of the first difference. Object values, and the members named in
/// `recordKeys` (lists of records), are compared without their nulls: nested records write
/// every key of theirs.
QString memberDifference(const QByteArray& read, const QByteArray& written, const QStringList& recordKeys = {});

} // namespace korvane::test
