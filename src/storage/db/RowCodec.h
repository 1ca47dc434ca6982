#pragma once
// Rows and records meet through JSON: a record's column map is its JSON form, so a row is read by
// turning it into a JSON object and handing that to the record's reader, and written from the
// record's JSON writer. Blobs read as upper-case hexadecimal text.
#include "core/Result.h"
#include "storage/db/SqlDatabase.h"

#include <QByteArray>
#include <QSet>

namespace korvane {

/// The row as a JSON object text. Columns named in `textColumns` that hold a number read as its
/// decimal text (tables that declare a text field INTEGER).
QByteArray rowToJson(const SqlRow& row, const QSet<QString>& textColumns = {});

/// The members of a JSON object text as a column map: texts, integers (whole numbers), reals,
/// booleans as 0 or 1, null as NULL; nested values as their JSON text.
Result<SqlRow> jsonToRow(const QByteArray& json);

/// Reads one row with the record's reader; keys the record does not know stay in its extras.
template <typename R>
Result<R> readRow(const SqlRow& row, const QSet<QString>& textColumns = {})
{
    return R::fromJson(rowToJson(row, textColumns));
}

/// The record's column map: its JSON members, without keys it kept from elsewhere.
template <typename R>
SqlRow toRow(R record)
{
    record.extras.clear();
    auto row = jsonToRow(record.toJson());
    return row.ok() ? std::move(row).value() : SqlRow{};
}

} // namespace korvane
