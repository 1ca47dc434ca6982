#pragma once
// The one mechanism behind every option list of the entry editors: the members of an
// enumeration offered as labelled choices. A list is described as data (which members, in which
// order, which general keys stand in for members' own keys, which values differ from the
// members' positions) and built into drop-down choices that remember the member each one stands
// for. A chosen value goes back to its member through the list's own table, never by reading the
// value as a position: some lists carry values that are not their members' positions.
#include "records/options/DropdownValue.h"
#include "records/options/Enumeration.h"

#include <QList>
#include <initializer_list>
#include <utility>
#include <vector>

namespace korvane::records {

/// What an enumeration list's values hold.
enum class OptionValueForm {
    Position, // the decimal text of the member's position, "0" for the first member
    Name,     // the member's name
};

/// How a list is made from the members of E.
template <typename E>
struct OptionRules {
    /// The members offered, in list order; empty: every member in declared order.
    std::vector<E> offer = {};
    /// Members left out of that order.
    std::vector<E> omit = {};
    /// A general key (or a plain text) shown in place of a member's own "Type_Member" key.
    std::vector<std::pair<E, QString>> labels = {};
    /// A value other than the one the value form gives.
    std::vector<std::pair<E, QString>> values = {};
    OptionValueForm form = OptionValueForm::Position;
};

class OptionList {
public:
    /// The rules of OptionRules with members as positions.
    struct Rules {
        QList<int> offer;
        QList<int> omit;
        QList<std::pair<int, QString>> labels;
        QList<std::pair<int, QString>> values;
        OptionValueForm form = OptionValueForm::Position;
    };

    OptionList() = default;

    static OptionList fromEnumeration(const Enumeration& enumeration, const Rules& rules);
    template <typename E>
    static OptionList of(const OptionRules<E>& rules = {});
    /// Plain texts whose values are their places in the list ("0" to the last): suggestions for
    /// free-text fields, not members of an enumeration.
    static OptionList texts(std::initializer_list<const char*> labels);
    /// Fixed (label, value) rows that stand for no enumeration.
    static OptionList rows(std::initializer_list<std::pair<const char*, const char*>> rows);

    const QList<DropdownValue>& items() const { return m_items; }
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const DropdownValue& at(qsizetype i) const { return m_items.at(i); }
    /// The enumeration the list offers; null for lists of plain rows.
    const Enumeration* enumeration() const { return m_enumeration; }
    OptionValueForm valueForm() const { return m_form; }

    /// The index of the entry carrying `value`, or -1.
    qsizetype indexOfValue(const QString& value) const;
    bool offers(const QString& value) const { return indexOfValue(value) >= 0; }
    /// The position of the member that the entry carrying `value` stands for; none when no entry
    /// carries it.
    std::optional<int> memberPositionOf(const QString& value) const;
    /// The value of the entry standing for the member at `position`; none when it is not offered.
    std::optional<QString> valueOfMember(int position) const;
    /// The member a stored value names by the list's value form, offered or not (to label a
    /// stored value the list does not offer); none for plain rows and for a value naming no member.
    std::optional<int> memberNamedBy(const QString& value) const;

    template <typename E>
    std::optional<E> memberOf(const QString& value) const
    {
        if (m_enumeration != &enumerationOf<E>())
            return std::nullopt;
        const auto position = memberPositionOf(value);
        return position ? enumFromIndex<E>(*position) : std::nullopt;
    }
    template <typename E>
    std::optional<QString> valueOf(E member) const
    {
        if (m_enumeration != &enumerationOf<E>())
            return std::nullopt;
        return valueOfMember(enumIndex(member));
    }

private:
    QList<DropdownValue> m_items;
    QList<int> m_members; // the member position each entry stands for; -1 in plain rows
    const Enumeration* m_enumeration = nullptr;
    OptionValueForm m_form = OptionValueForm::Position;
};

template <typename E>
OptionList OptionList::of(const OptionRules<E>& rules)
{
    Rules erased;
    erased.form = rules.form;
    for (E m : rules.offer)
        erased.offer.append(enumIndex(m));
    for (E m : rules.omit)
        erased.omit.append(enumIndex(m));
    for (const auto& [m, key] : rules.labels)
        erased.labels.append({enumIndex(m), key});
    for (const auto& [m, value] : rules.values)
        erased.values.append({enumIndex(m), value});
    return fromEnumeration(enumerationOf<E>(), erased);
}

} // namespace korvane::records
