#include "ui/kit/PasswordOccurenceBar.h"

#include "services/PasswordOccurenceService.h"

#include <algorithm>

namespace korvane {

PasswordOccurenceBar::PasswordOccurenceBar(const Theme& theme, QMargins padding, QWidget* parent)
    : SegmentBar(theme, {SegmentBar::Layout::Fixed, 35, true, padding}, parent)
{
    setObjectName(QStringLiteral("PasswordOccurenceBar"));
    setOccurrence(0, 0);
}

void PasswordOccurenceBar::setOccurrence(int count, int total)
{
    const PasswordOccurrenceData data = PasswordOccurenceService::getPasswordOccurrenceData(count, total);
    const auto lit = std::count_if(data.categories.cbegin(), data.categories.cend(),
                                   [](const PasswordOccurenceCategory& c) { return c.isSelected; });
    setSegments(int(lit), QColor::fromRgba(data.color));
    setCaption(QString::number(count) + QLatin1String(" - ") + data.label);
}

} // namespace korvane
