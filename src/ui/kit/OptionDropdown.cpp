#include "ui/kit/OptionDropdown.h"

#include "core/AppLocalizations.h"

#include <QFont>
#include <QSignalBlocker>

namespace korvane {

namespace {
// A label that is a key of the language tables shows translated; a plain text shows as it is;
// a member's own key without a text shows the member's name.
QString shownText(const OptionBinding::Entry& entry)
{
    const QString text = tr_(entry.label);
    return text == entry.label && !entry.offered ? entry.fallback : text;
}
} // namespace

OptionDropdown::OptionDropdown(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("OptionDropdown"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(&m_binding, &OptionBinding::entriesChanged, this, &OptionDropdown::refill);
    connect(&m_binding, &OptionBinding::valueChosen, this, &OptionDropdown::valueChosen);
    connect(this, &QComboBox::activated, this, [this](int index) { m_binding.choose(index); });
    // The closed box shows in italics, like its menu line, a value the list does not offer.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto& entries = m_binding.entries();
        QFont f = font();
        f.setItalic(index >= 0 && index < entries.size() && !entries[index].offered);
        setFont(f);
    });
    // Menus of long lists stay within a reasonable height.
    setMaxVisibleItems(12);
}

void OptionDropdown::refill()
{
    QSignalBlocker blocker(this);
    clear();
    const QList<OptionBinding::Entry>& entries = m_binding.entries();
    for (int i = 0; i < entries.size(); ++i) {
        addItem(shownText(entries[i]), entries[i].value);
        if (!entries[i].offered) {
            QFont font = this->font();
            font.setItalic(true);
            setItemData(i, font, Qt::FontRole);
        }
    }
    setCurrentIndex(-1);
    blocker.unblock();
    setCurrentIndex(m_binding.currentIndex());
}

} // namespace korvane
