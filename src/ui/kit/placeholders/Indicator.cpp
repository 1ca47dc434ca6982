#include "ui/kit/placeholders/Indicator.h"

#include "state/Theme.h"

#include <QPainter>

namespace korvane {

namespace {
QFont sized(QFont font, double size)
{
    font.setPixelSize(std::max(1, int(size)));
    return font;
}
} // namespace

Indicator::Indicator(const Theme& theme, const QColor& dotColor, const QString& label, std::optional<ThemeRole> labelColor, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_dot(dotColor), m_label(label), m_labelColor(labelColor)
{
    setObjectName(QStringLiteral("Indicator"));
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&m_theme, &Theme::changed, this, qOverload<>(&QWidget::update));
}

QColor Indicator::labelColor() const
{
    return m_labelColor ? ThemeHelper::color(*m_labelColor, m_theme) : palette().color(QPalette::WindowText);
}

double Indicator::fittedTextSize() const
{
    const double room = width() - kDot - kGap;
    const double natural = QFontMetricsF(sized(font(), kTextSize)).horizontalAdvance(m_label);
    if (natural <= room || natural <= 0)
        return kTextSize;
    // Scaled down like a picture: the size in proportion to the room left.
    return std::max(1.0, std::floor(kTextSize * std::max(0.0, room) / natural));
}

QSize Indicator::sizeHint() const
{
    const QFontMetricsF metrics(sized(font(), kTextSize));
    return {int(std::ceil(kDot + kGap + metrics.horizontalAdvance(m_label))), int(std::ceil(std::max<double>(kDot, metrics.height())))};
}

QSize Indicator::minimumSizeHint() const { return {kDot, sizeHint().height()}; }

void Indicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_dot);
    painter.drawEllipse(QRectF(0, middle - kDot / 2.0, kDot, kDot));
    painter.setFont(sized(font(), fittedTextSize()));
    painter.setPen(labelColor());
    painter.drawText(QRectF(kDot + kGap, 0, width() - kDot - kGap, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_label);
}

} // namespace korvane
