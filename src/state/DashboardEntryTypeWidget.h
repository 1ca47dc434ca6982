#pragma once
// The model of the dashboards' entry-types card: counts a vault's entries by broad kind and
// gives the pie's sections (in the order kinds were first met) and the legend's lines (in a
// fixed order, kinds present only). The card shows its empty state when nothing was counted.
#include "state/DashboardEntryType.h"

#include <QList>
#include <QRgb>
#include <QString>

namespace korvane {

namespace records {
struct DecryptedEntry;
}

/// One slice of a pie.
struct PieSection {
    double value = 0;
    QRgb color = 0;
    double radius = 40;
    QString title; // empty: no text on the slice
    bool operator==(const PieSection&) const = default;
};

/// One line of a legend: a dot of the colour and "<label> (<count>)".
struct LegendLine {
    DashboardEntryType type = DashboardEntryType::Information;
    QRgb color = 0;
    QString labelKey;
    int count = 0;
    /// The translated label, " (", the count and ")".
    QString text() const;
    bool operator==(const LegendLine&) const = default;
};

class DashboardEntryTypeWidget {
public:
    /// Counts anew: the kind of each entry (a null entry counts as Information).
    void initEntriesTypesChart(const QList<const records::DecryptedEntry*>& entries);
    void initEntriesTypesChart(const QList<records::DecryptedEntry>& entries);

    /// True when nothing was counted.
    bool isEmpty() const;
    /// The kinds counted with their counts, in the order first met.
    const QList<std::pair<DashboardEntryType, int>>& counts() const { return m_counts; }
    int countOf(DashboardEntryType type) const;

    QList<PieSection> getEntriesTypesChartSection() const;
    QList<LegendLine> getEntryTypeLegend() const;

    static QRgb getEntryTypeColor(DashboardEntryType type);
    static QString legendKey(DashboardEntryType type);
    /// The broad kind of an entry; the first rule that applies.
    static DashboardEntryType getPieLabelFromConnectionType(const records::DecryptedEntry* entry);

private:
    QList<std::pair<DashboardEntryType, int>> m_counts;
};

} // namespace korvane
