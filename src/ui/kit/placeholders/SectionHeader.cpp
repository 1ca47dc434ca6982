#include "ui/kit/placeholders/SectionHeader.h"

#include "state/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

SectionHeader::SectionHeader(const Theme& theme, ThemeRole color, const QString& text, double textSize, int weight, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_color(color), m_label(new QLabel(text, this))
{
    setObjectName(QStringLiteral("SectionHeader"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 5);
    column->setSpacing(0);
    QFont font = m_label->font();
    font.setPixelSize(int(textSize));
    font.setWeight(QFont::Weight(weight));
    m_label->setFont(font);
    column->addWidget(m_label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &SectionHeader::applyTheme);
}

QString SectionHeader::text() const { return m_label->text(); }

void SectionHeader::applyTheme()
{
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, ThemeHelper::color(m_color, m_theme));
    m_label->setPalette(palette);
}

} // namespace korvane
