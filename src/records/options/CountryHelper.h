#pragma once
// The countries of the entries' country fields: a two-letter code and a name key of the language
// tables. The passport keeps the code, the contact keeps the key; drop-downs offer the keys.
// Lookups are exact and case-sensitive and give the first match.
#include "records/options/DropdownValue.h"

#include <QList>
#include <QString>
#include <optional>

namespace korvane::records {

struct Country {
    QString code; // "US"
    QString name; // "UnitedStates"
    bool operator==(const Country&) const = default;
};

struct CountryHelper {
    /// The 246 countries, built once.
    static const QList<Country>& countries();
    /// The countries as drop-down choices: the name key as label, the code as value.
    static const QList<DropdownValue>& getCountryDropdown();
    static std::optional<Country> getCountryByCode(const QString& code);
    /// The row whose name key is `name`; callers take its code.
    static std::optional<Country> getCountryCodeByName(const QString& name);
};

} // namespace korvane::records
