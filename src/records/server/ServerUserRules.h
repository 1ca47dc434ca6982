#pragma once
// Small rules of the server's user records that their tables name (the web settings' theme) and
// the reading of the server's usage-profile codes.
#include <QString>
#include <cstdint>
#include <optional>

namespace korvane::records {

enum class PelmUsageProfile : int;

/// Whether the text is one of the web interface's themes: "default", "light" or "dark", exactly.
bool isValidTheme(const std::optional<QString>& theme);
/// The theme when it is valid, else "default".
QString validThemeOrDefault(const std::optional<QString>& theme);

/// The server's usage-profile code as a member: 1, 2 and 3 name theirs; any other code, and none,
/// is Default.
PelmUsageProfile getPelmUsageProfileFromInt(std::optional<std::int64_t> code);

} // namespace korvane::records
