#pragma once
// What a drop-down over an option list shows and saves, without the widget. The value stored in
// the record is kept as it is until the user picks another entry: a stored value the list does
// not offer (an older or newer member, a member the list leaves out) is shown as an entry of its
// own and saved back unchanged, never replaced by the list's first entry.
#include "records/options/OptionList.h"

#include <QObject>
#include <optional>

namespace korvane {

class OptionBinding : public QObject {
    Q_OBJECT
public:
    /// One line of the drop-down.
    struct Entry {
        QString label;    // a language-table key or a plain text, translated when shown
        QString fallback; // shown when the label has no text: the member's own name
        QString value;
        bool offered = true; // false for the stored value the list does not offer
    };

    explicit OptionBinding(QObject* parent = nullptr);

    /// A new list keeps the stored value and the user's choice.
    void setOptions(records::OptionList options);
    const records::OptionList& options() const { return m_options; }

    /// The value the record holds (none when it holds no member). Forgets the user's choice.
    void setStoredValue(std::optional<QString> value);
    const std::optional<QString>& storedValue() const { return m_stored; }

    /// The lines shown: a stored value no entry offers comes first, then the list's entries.
    const QList<Entry>& entries() const { return m_entries; }
    /// The line of the current value; -1 when there is none.
    int currentIndex() const;
    /// What is saved: the user's choice, else the stored value as it is.
    std::optional<QString> value() const { return m_value; }
    /// True once the user picked a value other than the stored one.
    bool isChanged() const { return m_value != m_stored; }

    /// The user picks the line at `index`; out-of-range indexes change nothing.
    void choose(int index);

    /// The member of E the current value stands for, through the list's own table; none when the
    /// list does not offer the value.
    template <typename E>
    std::optional<E> member() const
    {
        return m_value ? m_options.memberOf<E>(*m_value) : std::nullopt;
    }

Q_SIGNALS:
    /// The lines changed (a new list or a new stored value).
    void entriesChanged();
    /// The user picked a value.
    void valueChosen(const QString& value);

private:
    void rebuild();

    records::OptionList m_options;
    std::optional<QString> m_stored;
    std::optional<QString> m_value;
    QList<Entry> m_entries;
};

} // namespace korvane
