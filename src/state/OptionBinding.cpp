#include "state/OptionBinding.h"

#include <algorithm>

namespace korvane {

OptionBinding::OptionBinding(QObject* parent) : QObject(parent) {}

void OptionBinding::setOptions(records::OptionList options)
{
    m_options = std::move(options);
    rebuild();
}

void OptionBinding::setStoredValue(std::optional<QString> value)
{
    m_stored = std::move(value);
    m_value = m_stored;
    rebuild();
}

int OptionBinding::currentIndex() const
{
    if (!m_value)
        return -1;
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].value == *m_value)
            return i;
    return -1;
}

void OptionBinding::choose(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    const QString chosen = m_entries[index].value;
    if (m_value == chosen)
        return;
    m_value = chosen;
    Q_EMIT valueChosen(chosen);
}

void OptionBinding::rebuild()
{
    m_entries.clear();
    m_entries.reserve(m_options.size() + 1);
    // The stored value stays visible and selectable even when the list does not offer it, so
    // that opening and saving a form never rewrites it; so does a choice that a new list no
    // longer offers.
    for (const std::optional<QString>& kept : {m_stored, m_value}) {
        if (!kept || m_options.offers(*kept))
            continue;
        if (std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Entry& e) { return e.value == *kept; }))
            continue;
        Entry line{*kept, *kept, *kept, false};
        if (const auto position = m_options.memberNamedBy(*kept)) {
            line.label = m_options.enumeration()->memberKey(*position);
            line.fallback = m_options.enumeration()->names[*position];
        }
        m_entries.append(line);
    }
    for (const records::DropdownValue& item : m_options.items())
        m_entries.append({item.name.value_or(QString()), item.name.value_or(QString()), item.value.value_or(QString()), true});
    Q_EMIT entriesChanged();
}

} // namespace korvane
