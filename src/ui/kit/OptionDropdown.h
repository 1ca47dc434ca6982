#pragma once
// A drop-down over an option list (the desktop and phone editors' enumeration fields). It shows
// the translated labels, selects the entry carrying the stored value, and hands back the value
// of the entry the user picks. A stored value the list does not offer shows as an entry of its
// own (in italics) and is what `value()` gives until the user picks another: opening and saving
// a form never replaces it by the first entry.
#include "state/OptionBinding.h"

#include <QComboBox>

namespace korvane {

class OptionDropdown : public QComboBox {
    Q_OBJECT
public:
    explicit OptionDropdown(QWidget* parent = nullptr);

    void setOptions(records::OptionList options) { m_binding.setOptions(std::move(options)); }
    void setStoredValue(std::optional<QString> value) { m_binding.setStoredValue(std::move(value)); }
    std::optional<QString> value() const { return m_binding.value(); }
    const OptionBinding& binding() const { return m_binding; }

Q_SIGNALS:
    /// The user picked the entry carrying `value`.
    void valueChosen(const QString& value);

private:
    void refill();

    OptionBinding m_binding;
};

} // namespace korvane
