#pragma once
// A pie of coloured sections drawn with QPainter: each section's angle is its share of the
// values, clockwise from the top, no text on the slices and no border.
#include "state/DashboardEntryTypeWidget.h"

#include <QWidget>

namespace korvane {

class PieChart : public QWidget {
    Q_OBJECT
public:
    explicit PieChart(QWidget* parent = nullptr);

    void setSections(QList<PieSection> sections);
    const QList<PieSection>& sections() const { return m_sections; }
    /// The angle each section spans, in degrees, in section order.
    QList<double> spans() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<PieSection> m_sections;
};

} // namespace korvane
