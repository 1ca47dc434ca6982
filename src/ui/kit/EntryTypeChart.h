#pragma once
// The entry-types card's content: the pie of the vault's entries by kind beside its legend.
// Empty (nothing shown) when nothing was counted; the card then shows its empty state.
#include <QWidget>

namespace korvane {

class ChartLegend;
class DashboardEntryTypeWidget;
class PieChart;
class Theme;

class EntryTypeChart : public QWidget {
    Q_OBJECT
public:
    explicit EntryTypeChart(const Theme& theme, QWidget* parent = nullptr);

    /// Shows what the model counted.
    void setModel(const DashboardEntryTypeWidget& model);
    bool isEmpty() const { return m_empty; }
    PieChart* pie() const { return m_pie; }
    ChartLegend* legend() const { return m_legend; }

private:
    PieChart* m_pie = nullptr;
    ChartLegend* m_legend = nullptr;
    bool m_empty = true;
};

} // namespace korvane
