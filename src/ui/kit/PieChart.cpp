#include "ui/kit/PieChart.h"

#include <QPainter>

namespace korvane {

PieChart::PieChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PieChart"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void PieChart::setSections(QList<PieSection> sections)
{
    m_sections = std::move(sections);
    updateGeometry();
    update();
}

QList<double> PieChart::spans() const
{
    double total = 0;
    for (const PieSection& s : m_sections)
        total += std::max(0.0, s.value);
    QList<double> spans;
    for (const PieSection& s : m_sections)
        spans.append(total > 0 ? 360.0 * std::max(0.0, s.value) / total : 0.0);
    return spans;
}

QSize PieChart::sizeHint() const
{
    double radius = 0;
    for (const PieSection& s : m_sections)
        radius = std::max(radius, s.radius);
    const int side = int(2 * radius) + 8;
    return QSize(side, side);
}

void PieChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre = QRectF(rect()).center();
    const QList<double> angles = spans();
    double start = 90.0; // Qt counts counter-clockwise from three o'clock
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const double r = m_sections[i].radius;
        const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        painter.setBrush(QColor::fromRgba(m_sections[i].color));
        // A single section is a full circle; drawPie would leave a hairline seam.
        if (angles[i] >= 360.0)
            painter.drawEllipse(box);
        else if (angles[i] > 0)
            painter.drawPie(box, int(std::lround(start * 16)), -int(std::lround(angles[i] * 16)));
        start -= angles[i];
    }
}

} // namespace korvane
