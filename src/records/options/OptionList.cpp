#include "records/options/OptionList.h"

namespace korvane::records {

namespace {
template <typename T>
const QString* lookup(const QList<std::pair<int, T>>& pairs, int position)
{
    for (const auto& [p, text] : pairs)
        if (p == position)
            return &text;
    return nullptr;
}
} // namespace

OptionList OptionList::fromEnumeration(const Enumeration& enumeration, const Rules& rules)
{
    OptionList list;
    list.m_enumeration = &enumeration;
    list.m_form = rules.form;
    QList<int> offered = rules.offer;
    if (offered.isEmpty())
        for (int i = 0; i < enumeration.size(); ++i)
            offered.append(i);
    list.m_items.reserve(offered.size());
    list.m_members.reserve(offered.size());
    for (int position : offered) {
        if (position < 0 || position >= enumeration.size() || rules.omit.contains(position))
            continue;
        DropdownValue item;
        const QString* label = lookup(rules.labels, position);
        item.name = label ? *label : enumeration.memberKey(position);
        const QString* value = lookup(rules.values, position);
        item.value = value ? *value
                           : (rules.form == OptionValueForm::Name ? QString(enumeration.names[position]) : QString::number(position));
        list.m_items.append(std::move(item));
        list.m_members.append(position);
    }
    return list;
}

OptionList OptionList::texts(std::initializer_list<const char*> labels)
{
    OptionList list;
    list.m_items.reserve(qsizetype(labels.size()));
    for (const char* label : labels) {
        DropdownValue item;
        item.name = QString::fromUtf8(label);
        item.value = QString::number(list.m_items.size());
        list.m_items.append(std::move(item));
        list.m_members.append(-1);
    }
    return list;
}

OptionList OptionList::rows(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    OptionList list;
    list.m_items.reserve(qsizetype(rows.size()));
    for (const auto& [label, value] : rows) {
        DropdownValue item;
        item.name = QString::fromUtf8(label);
        item.value = QString::fromUtf8(value);
        list.m_items.append(std::move(item));
        list.m_members.append(-1);
    }
    return list;
}

qsizetype OptionList::indexOfValue(const QString& value) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].value == value)
            return i;
    return -1;
}

std::optional<int> OptionList::memberPositionOf(const QString& value) const
{
    const qsizetype i = indexOfValue(value);
    if (i < 0 || m_members[i] < 0)
        return std::nullopt;
    return m_members[i];
}

std::optional<QString> OptionList::valueOfMember(int position) const
{
    const qsizetype i = m_members.indexOf(position);
    if (i < 0 || position < 0)
        return std::nullopt;
    return m_items[i].value;
}

std::optional<int> OptionList::memberNamedBy(const QString& value) const
{
    if (!m_enumeration)
        return std::nullopt;
    if (const auto offered = memberPositionOf(value))
        return offered;
    if (m_form == OptionValueForm::Name)
        return m_enumeration->positionOfName(value);
    bool ok = false;
    const int position = value.toInt(&ok);
    if (!ok || position < 0 || position >= m_enumeration->size())
        return std::nullopt;
    return position;
}

} // namespace korvane::records
