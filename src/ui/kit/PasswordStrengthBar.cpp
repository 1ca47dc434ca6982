#include "ui/kit/PasswordStrengthBar.h"

#include "core/AppLocalizations.h"
#include "services/PasswordQualityEstimatorHelper.h"
#include "services/PasswordStrengthService.h"

namespace korvane {

namespace {
SegmentBar::Look lookOf(PasswordStrengthBar::Variant variant, QMargins padding, int segmentWidth)
{
    using V = PasswordStrengthBar::Variant;
    switch (variant) {
    case V::Expanding: return {SegmentBar::Layout::Expanding, 0, true, padding};
    case V::FixedSegment: return {SegmentBar::Layout::Fixed, 35, true, padding};
    case V::Generator: break;
    }
    return {SegmentBar::Layout::Fixed, segmentWidth, false, QMargins(15, 10, 10, 10)};
}
} // namespace

PasswordStrengthBar::PasswordStrengthBar(const Theme& theme, Variant variant, QMargins padding, int segmentWidth, QWidget* parent)
    : SegmentBar(theme, lookOf(variant, padding, segmentWidth), parent), m_variant(variant)
{
    setObjectName(QStringLiteral("PasswordStrengthBar"));
    setLevel(std::nullopt);
}

int PasswordStrengthBar::litSegmentsFor(std::optional<records::PasswordQualityEstimator> level)
{
    // Segment 1 is always lit; segments 2 to 5 from the codes of weak, good, strong, veryStrong.
    const int code = PasswordQualityEstimatorHelper::getIntValue(level);
    int lit = 1;
    for (int from = 4; from <= 7; ++from)
        lit += code >= from ? 1 : 0;
    return lit;
}

void PasswordStrengthBar::setLevel(std::optional<records::PasswordQualityEstimator> level)
{
    m_level = level;
    setDrawn(level.has_value() || m_variant == Variant::Generator);
    setSegments(litSegmentsFor(level), QColor::fromRgba(PasswordStrengthService::getPasswordStrengthColor(level)));
    const QString key = PasswordQualityEstimatorHelper::getStringValue(level);
    setCaption(key.isEmpty() ? QString() : tr_(key));
}

} // namespace korvane
