#include "ui/kit/ChartLegend.h"

#include "state/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace korvane {

namespace {
/// A round dot of one colour.
class LegendDot : public QWidget {
public:
    LegendDot(QColor color, QWidget* parent) : QWidget(parent), m_color(color) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};
} // namespace

ChartLegend::ChartLegend(const Theme& theme, QWidget* parent) : QScrollArea(parent), m_theme(theme)
{
    setObjectName(QStringLiteral("ChartLegend"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("ChartLegendColumn"));
    m_layout = new QVBoxLayout(m_column);
    m_layout->setContentsMargins(15, 15, 15, 15);
    m_layout->setSpacing(0);
    setWidget(m_column);
    viewport()->setAutoFillBackground(false);
    m_column->setAutoFillBackground(false);
    connect(&theme, &Theme::changed, this, &ChartLegend::rebuild);
}

void ChartLegend::setLines(QList<LegendLine> lines)
{
    m_lines = std::move(lines);
    rebuild();
}

QStringList ChartLegend::texts() const
{
    QStringList out;
    for (const QLabel* label : m_column->findChildren<QLabel*>(QStringLiteral("ChartLegendText")))
        out << label->text();
    return out;
}

void ChartLegend::rebuild()
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        if (QWidget* w = item->widget())
            delete w;
        delete item;
    }
    m_layout->addStretch();
    for (const LegendLine& line : m_lines) {
        auto* row = new QWidget(m_column);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(2, 2, 2, 2);
        rowLayout->setSpacing(8);
        rowLayout->addWidget(new LegendDot(QColor::fromRgba(line.color), row));
        auto* text = new QLabel(line.text(), row);
        text->setObjectName(QStringLiteral("ChartLegendText"));
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, m_theme.tokens().text);
        text->setPalette(palette);
        rowLayout->addWidget(text);
        rowLayout->addStretch();
        m_layout->addWidget(row);
    }
    m_layout->addStretch();
}

} // namespace korvane
