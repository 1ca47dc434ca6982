#include "ui/kit/placeholders/EmptyData.h"

#include "state/Theme.h"
#include "state/ThemeHelper.h"
#include "ui/kit/Glyph.h"

#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

char32_t EmptyData::glyphFor(const Options& options)
{
    if (options.appLogo)
        return kAppLogoGlyph;
    return options.serverLogo ? kServerGlyph : kBusinessGlyph;
}

EmptyData::EmptyData(const Theme& theme, const QString& message, Options options, QWidget* parent)
    : EmptyData(theme, message, options, glyphFor(options), parent)
{
}

EmptyData* EmptyData::personal(const Theme& theme, const QString& message, QWidget* parent)
{
    return new EmptyData(theme, message, Options{}, kPersonalGlyph, parent);
}

EmptyData::EmptyData(const Theme& theme, const QString& message, Options options, char32_t glyph, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_options(options), m_glyph(glyph), m_icon(new QLabel(this)), m_text(new QLabel(message, this))
{
    setObjectName(QStringLiteral("EmptyData"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addStretch(1);
    m_icon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    QFont font = m_text->font();
    font.setPixelSize(int(m_options.textSize));
    m_text->setFont(font);
    column->addWidget(m_text);
    column->addStretch(1);
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &EmptyData::applyTheme);
}

QString EmptyData::message() const { return m_text->text(); }

void EmptyData::applyTheme()
{
    m_icon->setPixmap(Glyph::icon(m_glyph, m_options.iconSize, ThemeHelper::getPlatformPrimaryColor()));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, ThemeHelper::getPlatformTextThemeColor(m_theme));
    m_text->setPalette(palette);
}

} // namespace korvane
