#include "services/PasswordOccurenceService.h"

#include "core/AppLocalizations.h"

namespace korvane {

using records::PasswordOccurence;

QString PasswordOccurenceService::labelKey(PasswordOccurence level)
{
    return QLatin1String("PasswordOccurrence_") + enumName(level);
}

QRgb PasswordOccurenceService::color(PasswordOccurence level)
{
    switch (level) {
    case PasswordOccurence::VeryHigh: return 0xFFFF0000;
    case PasswordOccurence::High: return 0xFFFFA500;
    case PasswordOccurence::Medium: return 0xFFCDFF00;
    case PasswordOccurence::Low: return 0xFF32CD32;
    case PasswordOccurence::VeryLow: break;
    }
    return 0xFF006400;
}

PasswordOccurrenceData PasswordOccurenceService::getPasswordOccurrenceData(int count, int total)
{
    return getPasswordOccurrenceData(count, total, AppLocalizations::of());
}

PasswordOccurrenceData PasswordOccurenceService::getPasswordOccurrenceData(int count, int total, const AppLocalizations& localizations)
{
    // The step is a fiftieth of the total, rounded up; VeryHigh is reached at the total itself.
    const int distinct = std::max(total, 0);
    const int step = (distinct + 49) / 50;
    const std::pair<PasswordOccurence, int> thresholds[] = {
        {PasswordOccurence::VeryHigh, distinct},
        {PasswordOccurence::High, 4 * step},
        {PasswordOccurence::Medium, 3 * step},
        {PasswordOccurence::Low, 2 * step},
        {PasswordOccurence::VeryLow, step},
    };
    PasswordOccurrenceData data;
    bool reached = false;
    for (const auto& [level, threshold] : thresholds) {
        PasswordOccurenceCategory category;
        category.level = level;
        category.threshold = threshold;
        category.label = localizations.translate(labelKey(level));
        if (!reached) {
            // Walking down from VeryHigh, every level is lit until the first one the count reaches.
            category.isSelected = true;
            data.level = level;
            data.label = category.label;
            data.color = color(level);
            reached = count >= threshold;
        }
        data.categories.append(category);
    }
    return data;
}

} // namespace korvane
