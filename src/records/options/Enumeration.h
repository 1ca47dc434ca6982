#pragma once
// An enumeration seen without its type: its name and its members' names and codes by position.
// Option lists and the drop-downs keep one of these, so they can name a member whatever the type.
#include "core/EnumTable.h"

#include <QLatin1String>
#include <QList>
#include <optional>

namespace korvane::records {

struct Enumeration {
    QLatin1String typeName;
    QList<QLatin1String> names; // by position
    QList<int> codes;           // by position

    int size() const { return int(names.size()); }
    std::optional<int> positionOfName(QStringView name) const
    {
        for (int i = 0; i < size(); ++i)
            if (name == names[i])
                return i;
        return std::nullopt;
    }
    /// The language-table key of a member's own label: "ScreenColor_C256".
    QString memberKey(int position) const { return typeName + QLatin1Char('_') + names[position]; }
};

/// The one description of E, made on first use.
template <typename E>
const Enumeration& enumerationOf()
{
    static const Enumeration e = [] {
        Enumeration out;
        const auto type = EnumTraits<E>::typeName;
        out.typeName = QLatin1String(type.data(), qsizetype(type.size()));
        for (const auto& m : enumMembers<E>()) {
            out.names.append(QLatin1String(m.name.data(), qsizetype(m.name.size())));
            out.codes.append(m.code);
        }
        return out;
    }();
    return e;
}

} // namespace korvane::records
