#pragma once
// One choice of a drop-down: the label (a language-table key or a plain text, translated when
// shown), the value handed back when it is chosen (two choices are told apart by it) and, in
// vault drop-downs, the vault shown with its avatar.
#include "records/cloud/Vault.h"

#include <QString>
#include <optional>

namespace korvane::records {

struct DropdownValue {
    std::optional<QString> name;
    std::optional<QString> value;
    Nested<Vault> vault;

    bool operator==(const DropdownValue& other) const { return name == other.name && value == other.value; }
};

} // namespace korvane::records
