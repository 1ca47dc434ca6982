#pragma once
// What the record tests share: their fixture files, and a written record seen member by member
// (QJsonObject would sort the keys, and the order is what several tests check).
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace korvane::test {

/// The bytes of tests/fixtures/records/<name>, trimmed; the test stops when the file is missing.
QByteArray recordFixture(const QString& name);

/// A key-order fixture: one key a line; lines starting with "#" are comments.
QStringList recordFixtureKeys(const QString& name);

/// The object with every key of `keys`, in that order, each null: what a writer gives for a
/// record that holds nothing.
QByteArray nullObject(const QStringList& keys);

/// Moves the process into a zone away from UTC and off the whole hour, so that a local date
/// written back as UTC (or the reverse) shows.
void useZoneAwayFromUtc();

/// The top-level members of a JSON object in their order, each value as compact JSON text;
/// empty when the text is no object.
QList<std::pair<QString, QByteArray>> jsonMembers(const QByteArray& json);

/// The top-level keys of a JSON object in their order.
QStringList jsonMemberKeys(const QByteArray& json);

/// The value of the top-level member `key` as compact JSON text; empty when there is none.
QByteArray jsonMember(const QByteArray& json, const QString& key);

/// A JSON value without the members that are null: what a record holds, whatever keys its
/// writer adds as null.
QJsonValue withoutNulls(const QJsonValue& value);

/// One JSON value (of any kind) from its text.
QJsonValue parsedJsonValue(const QByteArray& text);

/// Empty when both objects have the same members in the same order with the same values, byte
/// for byte; otherwise what differs first.
QString memberDifference(const QByteArray& expected, const QByteArray& actual);

/// Like memberDifference, but object values, and the members named in `recordKeys` (lists of
/// records), are compared without their nulls: nested records write every key of theirs.
QString recordMemberDifference(const QByteArray& read, const QByteArray& written, const QStringList& recordKeys = {});

/// Reads `json` as the record R and writes it again. Empty when the written text holds the same
/// members in the same order with the same values, byte for byte, and reads back to an equal
/// record that writes the same text; otherwise what went wrong first.
template <typename R>
QString roundTripDifference(const QByteArray& json)
{
    const auto read = R::fromJson(json);
    if (!read.ok())
        return QStringLiteral("the reading failed: ") + read.error().message;
    const QByteArray out = read.value().toJson();
    if (QString difference = memberDifference(json, out); !difference.isEmpty())
        return difference;
    const auto again = R::fromJson(out);
    if (!again.ok() || !(again.value() == read.value()))
        return QStringLiteral("what was written reads back to another record");
    if (again.value().toJson() != out)
        return QStringLiteral("written a second time, the text differs");
    return {};
}

/// Empty when the record R built empty, read from {} and read from every key null is one and the
/// same record, written as every key of `keys` in that order, each null; otherwise what differs.
template <typename R>
QString emptyRecordDifference(const QStringList& keys)
{
    const QByteArray expected = nullObject(keys);
    if (R().toJson() != expected)
        return QStringLiteral("built empty: ") + memberDifference(expected, R().toJson());
    const auto fromEmpty = R::fromJson("{}");
    if (!fromEmpty.ok() || !(fromEmpty.value() == R()))
        return QStringLiteral("read from {}, the record is not empty");
    const auto fromNulls = R::fromJson(expected);
    if (!fromNulls.ok() || !(fromNulls.value() == R()) || fromNulls.value().toJson() != expected)
        return QStringLiteral("read from every key null, the record is not empty");
    return {};
}

} // namespace korvane::test
