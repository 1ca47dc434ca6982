#include "ui/kit/CloseGlyphButton.h"

#include <QFontDatabase>
#include <QPainter>

namespace korvane {

namespace {
const QString kIconFont = QStringLiteral("varnholtIcons");
}

CloseGlyphButton::CloseGlyphButton(int glyphSize, QWidget* parent) : QAbstractButton(parent), m_glyphSize(glyphSize)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setObjectName(QStringLiteral("CloseButton"));
    setFixedSize(sizeHint());
    m_color = palette().color(QPalette::WindowText);
}

void CloseGlyphButton::setColor(const QColor& color)
{
    m_color = color;
    update();
}

QSize CloseGlyphButton::sizeHint() const { return QSize(m_glyphSize * 2, m_glyphSize * 2); }

void CloseGlyphButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CloseGlyphButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CloseGlyphButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hover || isDown() || hasFocus()) {
        QColor splash = m_color;
        splash.setAlphaF(isDown() ? 0.24 : 0.12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(splash);
        painter.drawEllipse(rect());
    }
    const QRectF box(QPointF(0, 0), QSizeF(m_glyphSize, m_glyphSize));
    const QRectF glyph = box.translated(rect().center() - box.center());
    if (QFontDatabase::hasFamily(kIconFont)) {
        QFont font(kIconFont);
        font.setPixelSize(m_glyphSize);
        painter.setFont(font);
        painter.setPen(m_color);
        painter.drawText(glyph, Qt::AlignCenter, QString(QChar(kGlyph)));
        return;
    }
    QPen pen(m_color, std::max(1.5, m_glyphSize / 10.0), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const QRectF cross = glyph.adjusted(m_glyphSize * 0.25, m_glyphSize * 0.25, -m_glyphSize * 0.25, -m_glyphSize * 0.25);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

} // namespace korvane
