#pragma once
// The name filter of the user and group lists.
#include <QString>
#include <optional>

namespace korvane {

/// The user and group filters: both sides trimmed and lower-cased; a record without a name
/// passes only "NotEqual"; an unknown mode keeps every record.
bool passesNameFilter(const std::optional<QString>& name, const QString& text, const QString& mode);

} // namespace korvane
