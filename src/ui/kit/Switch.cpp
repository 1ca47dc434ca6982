#include "ui/kit/Switch.h"

#include <QPainter>

namespace korvane {

Switch::Switch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Switch::setActiveThumbColor(const QColor& color)
{
    m_activeThumb = color;
    update();
}

void Switch::setActiveTrackColor(const QColor& color)
{
    m_activeTrack = color;
    update();
}

QColor Switch::thumbColor() const
{
    if (!isEnabled())
        return palette().color(QPalette::Disabled, QPalette::Midlight);
    if (isChecked())
        return m_activeThumb.isValid() ? m_activeThumb : palette().color(QPalette::Highlight);
    return palette().color(QPalette::Mid);
}

QColor Switch::trackColor() const
{
    QColor track;
    if (!isEnabled())
        track = palette().color(QPalette::Disabled, QPalette::Mid);
    else if (isChecked())
        track = m_activeTrack.isValid() ? m_activeTrack : palette().color(QPalette::Highlight);
    else
        track = palette().color(QPalette::Mid);
    track.setAlphaF(track.alphaF() * (isEnabled() ? 0.5 : 0.25));
    return track;
}

QSize Switch::sizeHint() const { return {40, 24}; }

void Switch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    const double trackHeight = box.height() * 0.6;
    const QRectF track(box.left(), box.center().y() - trackHeight / 2, box.width(), trackHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor());
    painter.drawRoundedRect(track, trackHeight / 2, trackHeight / 2);
    const double d = box.height();
    const double x = isChecked() ? box.right() - d : box.left();
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(QRectF(x, box.top() + 1, d, d));
    painter.setBrush(thumbColor());
    painter.drawEllipse(QRectF(x, box.top(), d, d));
}

} // namespace korvane
