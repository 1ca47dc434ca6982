#pragma once
// The icon of a privileged-account credential type on the server dashboards: a code point of
// the program's icon font (drawn through the kit's glyph helper). Unknown and missing types take
// the domain user's icon.
#include <optional>

namespace korvane {

namespace records {
enum class PamCredentialType : int;
}

struct PamCredentialTypeHelper {
    static char32_t getIconByPamCredentialType(std::optional<records::PamCredentialType> type);
};

} // namespace korvane
