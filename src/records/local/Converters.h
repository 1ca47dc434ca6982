#pragma once
// The two value converters several records share: bytes as upper-case hexadecimal text, and the
// plain date text of the application records.
#include "core/DateTime.h"
#include "core/Result.h"
#include "records/RecordTypes.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace korvane::records {

namespace Uint8ListConverter {
/// Two upper-case hexadecimal digits per byte, no separators.
QString toJson(const QByteArray& bytes);
/// A JSON null (none), a hexadecimal text in either case, or a list of integers (each one
/// byte, its low eight bits). Anything else fails.
Result<std::optional<QByteArray>> fromJson(const JsonRaw& value);
/// The JSON value of the bytes, for a raw field.
JsonRaw toRaw(const std::optional<QByteArray>& bytes);
} // namespace Uint8ListConverter

namespace CustomDateTimeConverter {
/// "2024-01-02 03:04:05.006" (three more digits when the microseconds are not zero, "Z" for UTC);
/// the empty text for none.
QString toJson(const std::optional<DateTime>& value);
/// The empty text is no date; a text that is no date fails.
Result<std::optional<DateTime>> fromJson(const QString& text);
} // namespace CustomDateTimeConverter

} // namespace korvane::records
