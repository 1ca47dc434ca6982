#pragma once
// File names that come from a server, another user or an entry: reduced to one plain name that
// stays inside its folder. Separators become "_"; control characters go; names that are empty,
// "." or ".." are refused.
#include <QString>
#include <optional>

namespace korvane::SafeFileName {

/// The plain name, or none when nothing usable is left.
std::optional<QString> reduce(const QString& name);
/// `folder` joined with the reduced name, or none; the result never leaves the folder.
std::optional<QString> inFolder(const QString& folder, const QString& name);

} // namespace korvane::SafeFileName
