#pragma once
// Where the secrets are inside an entry's JSON, whatever its kind: the password fields and the
// sensitive fields, each row naming one field of the entry record by its place in the JSON the
// record's writer produces ("$.Credentials.PasswordList[*].SafePassword"). The raw-data views
// mark shown values with them, the password reports collect passwords with them and the stored
// entries check tries to decrypt every text they find. Built once, on first use.
#include "core/JsonPath.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace korvane::records {

struct Definitions {
    /// The 246 password rows, compiled once.
    static const QList<JsonPath>& safePasswordPropertyPaths();
    /// The 32 sensitive rows as dotted keys without "$." ("DataEntry.SafeCreditCard").
    static const QStringList& safeSensitivePropertyPaths();
    /// A sensitive row compiled with "$." put in front; none if it does not compile.
    static std::optional<JsonPath> compileSensitivePath(const QString& row);

    /// A shown property's dotted key (sub-record, ".", field, "[*]" for list elements) names a
    /// password field: a password row is that key or continues it into a member or list.
    static bool isPasswordProperty(const QString& dottedKey);
    static bool isSensitiveProperty(const QString& dottedKey);
    /// The JSONPath a view reads the property with: the first sensitive row that names it (with
    /// "$." in front), else the first password row that names it; none when no row does.
    static std::optional<QString> propertyPath(const QString& dottedKey);
};

} // namespace korvane::records
