#pragma once
// How often a password occurs among the analysed ones, as one of five levels with a label, a
// colour and a five-segment gauge. The thresholds grow with the number of distinct passwords.
#include "records/shared/SharedEnums.h"

#include <QList>
#include <QRgb>
#include <QString>

namespace korvane {

class AppLocalizations;

/// One segment of the gauge.
struct PasswordOccurenceCategory {
    bool isSelected = false; // lit
    records::PasswordOccurence level = records::PasswordOccurence::VeryLow;
    int threshold = 0; // the occurrence count from which this level is reached
    QString label;     // the level's label, translated
};

struct PasswordOccurrenceData {
    /// VeryHigh, High, Medium, Low, VeryLow.
    QList<PasswordOccurenceCategory> categories;
    records::PasswordOccurence level = records::PasswordOccurence::VeryLow; // the level reached
    QString label;                                                          // its label, translated
    QRgb color = 0;                                                         // its colour
};

class PasswordOccurenceService {
public:
    /// "PasswordOccurrence_VeryHigh" and so on.
    static QString labelKey(records::PasswordOccurence level);
    static QRgb color(records::PasswordOccurence level);
    /// The level of a password used `count` times among `total` distinct passwords.
    static PasswordOccurrenceData getPasswordOccurrenceData(int count, int total);
    static PasswordOccurrenceData getPasswordOccurrenceData(int count, int total, const AppLocalizations& localizations);
};

} // namespace korvane
