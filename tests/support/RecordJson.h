#pragma once
// The written form of records in tests: fixtures, golden key lists, members in their order, and
// the checks every record of a table answers the same way (empty form, round trip, failures,
// search), so that a test lists its records once and runs each check as a table.
#include "core/Result.h"
#include "support/RecordFixtures.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace korvane::test {

/// What is wrong with R's empty form, or the empty text: the record built empty, read from {}
/// and read from every key null writes `keys` in that order, each null, and the three are equal.
template <typename R>
QString emptyFormFault(const QStringList& keys)
{
    const QByteArray expected = nullObject(keys);
    if (const QByteArray built = R().toJson(); built != expected)
        return QStringLiteral("built empty, writes ") + QString::fromUtf8(built);
    for (const QByteArray& json : {QByteArray("{}"), expected}) {
        const auto read = R::fromJson(json);
        if (!read.ok())
            return QStringLiteral("reading %1 fails: %2").arg(QString::fromUtf8(json), read.error().message);
        if (!(read.value() == R()))
            return QStringLiteral("reading %1 holds a value").arg(QString::fromUtf8(json));
        if (read.value().toJson() != expected)
            return QStringLiteral("read from %1, writes %2").arg(QString::fromUtf8(json), QString::fromUtf8(read.value().toJson()));
    }
    return {};
}

/// What is wrong when `json`, written as R's writer writes, is read and written again, or the
/// empty text: the same text comes back, and reading that gives an equal record.
template <typename R>
QString roundTripFault(const QByteArray& json)
{
    const auto read = R::fromJson(json);
    if (!read.ok())
        return QStringLiteral("reading fails: ") + read.error().message;
    const QByteArray written = read.value().toJson();
    if (written != json)
        return QStringLiteral("writes\n  %1\nfor\n  %2").arg(QString::fromUtf8(written), QString::fromUtf8(json));
    const auto again = R::fromJson(written);
    if (!again.ok() || !(again.value() == read.value()))
        return QStringLiteral("reading the written text gives another record");
    return {};
}

/// The failure of reading `json` as R, alone and as an item of a list; nothing when both read.
/// A failure that one of the two readings does not share is reported as its own error.
template <typename R>
std::optional<Error> readFailure(const QByteArray& json)
{
    const auto read = R::fromJson(json);
    const auto list = R::listFromJson(QByteArray("[{}," + json + "]"));
    if (read.ok() && list.ok())
        return std::nullopt;
    if (read.ok() || list.ok() || list.error().code != read.error().code)
        return Error{QStringLiteral("the record and a list holding it disagree"), -1};
    return read.error();
}

/// `json` read as R and written again; nothing when it does not read.
template <typename R>
std::optional<QByteArray> rewritten(const QByteArray& json)
{
    const auto read = R::fromJson(json);
    if (!read.ok())
        return std::nullopt;
    return read.value().toJson();
}

/// Whether `json` read as R matches `query`; nothing when it does not read.
template <typename R>
std::optional<bool> searchMatches(const QByteArray& json, const QString& query)
{
    const auto read = R::fromJson(json);
    if (!read.ok())
        return std::nullopt;
    return read.value().searchInProperties(query);
}

/// The checks of one record kind, for tests that pick the kind by name in a table of cases.
struct RecordChecks {
    QString (*emptyForm)(const QStringList& keys);
    QString (*roundTrip)(const QByteArray& json);
    std::optional<Error> (*failure)(const QByteArray& json);
    std::optional<QByteArray> (*rewrite)(const QByteArray& json);
    std::optional<bool> (*search)(const QByteArray& json, const QString& query);
};

template <typename R>
constexpr RecordChecks recordChecks()
{
    return {&emptyFormFault<R>, &roundTripFault<R>, &readFailure<R>, &rewritten<R>, &searchMatches<R>};
}

} // namespace korvane::test
