#include "ui/kit/EntryTypeChart.h"

#include "state/DashboardEntryTypeWidget.h"
#include "ui/kit/ChartLegend.h"
#include "ui/kit/PieChart.h"

#include <QHBoxLayout>

namespace korvane {

EntryTypeChart::EntryTypeChart(const Theme& theme, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EntryTypeChart"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pie = new PieChart(this);
    m_legend = new ChartLegend(theme, this);
    layout->addWidget(m_pie, 1);
    layout->addWidget(m_legend, 1);
    setModel(DashboardEntryTypeWidget());
}

void EntryTypeChart::setModel(const DashboardEntryTypeWidget& model)
{
    m_empty = model.isEmpty();
    m_pie->setSections(model.getEntriesTypesChartSection());
    m_legend->setLines(model.getEntryTypeLegend());
    m_pie->setVisible(!m_empty);
    m_legend->setVisible(!m_empty);
}

} // namespace korvane
