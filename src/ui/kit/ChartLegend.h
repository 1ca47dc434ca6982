#pragma once
// A chart's legend: a centred, scrollable column of lines, each a dot of 16 in the line's colour
// and its text (padding 15 around the column, 2 around each line).
#include "state/DashboardEntryTypeWidget.h"

#include <QScrollArea>

class QVBoxLayout;

namespace korvane {

class Theme;

class ChartLegend : public QScrollArea {
    Q_OBJECT
public:
    explicit ChartLegend(const Theme& theme, QWidget* parent = nullptr);

    void setLines(QList<LegendLine> lines);
    const QList<LegendLine>& lines() const { return m_lines; }
    /// The texts shown, top to bottom.
    QStringList texts() const;

private:
    void rebuild();

    const Theme& m_theme;
    QList<LegendLine> m_lines;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace korvane
