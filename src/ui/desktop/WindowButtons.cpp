#include "ui/desktop/WindowButtons.h"

#include "state/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace korvane {

WindowButton::WindowButton(Glyph glyph, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_theme(theme)
{
    setObjectName(glyph == Glyph::Close ? QStringLiteral("CloseButton") : QStringLiteral("WindowButton"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setFixedSize(sizeHint());
}

void WindowButton::setGlyph(Glyph glyph)
{
    m_glyph = glyph;
    update();
}

void WindowButton::paintEvent(QPaintEvent*)
{
    const ThemeTokens& t = m_theme.tokens();
    QPainter p(this);
    const bool close = m_glyph == Glyph::Close;
    QColor background = Qt::transparent;
    if (isDown())
        background = close ? t.closeDown : t.buttonDown;
    else if (underMouse())
        background = close ? t.closeHover : t.buttonHover;
    p.fillRect(rect(), background);

    p.setRenderHint(QPainter::Antialiasing, m_glyph == Glyph::Close);
    p.setPen(QPen(t.buttonIcon, 1));
    const QPointF c = QRectF(rect()).center();
    const double s = 5;
    switch (m_glyph) {
    case Glyph::Minimize:
        p.drawLine(QPointF(c.x() - s, c.y()), QPointF(c.x() + s, c.y()));
        break;
    case Glyph::Maximize:
        p.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s));
        break;
    case Glyph::Restore:
        p.drawRect(QRectF(c.x() - s, c.y() - s + 2, 2 * s - 2, 2 * s - 2));
        p.drawLine(QPointF(c.x() - s + 2, c.y() - s), QPointF(c.x() + s, c.y() - s));
        p.drawLine(QPointF(c.x() + s, c.y() - s), QPointF(c.x() + s, c.y() + s - 2));
        break;
    case Glyph::Close:
        p.drawLine(QPointF(c.x() - s, c.y() - s), QPointF(c.x() + s, c.y() + s));
        p.drawLine(QPointF(c.x() - s, c.y() + s), QPointF(c.x() + s, c.y() - s));
        break;
    }
}

WindowButtons::WindowButtons(const Theme& theme, QWidget* parent)
    : QWidget(parent),
      m_minimize(new WindowButton(WindowButton::Glyph::Minimize, theme, this)),
      m_maximize(new WindowButton(WindowButton::Glyph::Maximize, theme, this)),
      m_close(new WindowButton(WindowButton::Glyph::Close, theme, this))
{
    setObjectName(QStringLiteral("WindowButtons"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(40);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(m_minimize);
    layout->addWidget(m_maximize);
    layout->addWidget(m_close);
    m_minimize->setToolTip(QString());
    connect(m_minimize, &QAbstractButton::clicked, this, &WindowButtons::minimizeClicked);
    connect(m_maximize, &QAbstractButton::clicked, this, [this] {
        if (showsRestore())
            Q_EMIT restoreClicked();
        else
            Q_EMIT maximizeClicked();
    });
    connect(m_close, &QAbstractButton::clicked, this, &WindowButtons::closeClicked);
}

void WindowButtons::setMaximized(bool maximized)
{
    m_maximize->setGlyph(maximized ? WindowButton::Glyph::Restore : WindowButton::Glyph::Maximize);
}

bool WindowButtons::showsRestore() const { return m_maximize->glyph() == WindowButton::Glyph::Restore; }

} // namespace korvane
