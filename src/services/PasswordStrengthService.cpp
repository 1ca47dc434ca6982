#include "services/PasswordStrengthService.h"

namespace korvane {

QRgb PasswordStrengthService::getPasswordStrengthColor(std::optional<records::PasswordQualityEstimator> level)
{
    using L = records::PasswordQualityEstimator;
    if (!level)
        return kNoStrengthColor;
    switch (*level) {
    case L::veryWeak: return 0xFFEF5350;
    case L::weak: return 0xFFF6A821;
    case L::good: return 0xFFCDFF00;
    case L::strong: return 0xFF6EBC3B;
    case L::veryStrong: return 0xFF326419;
    case L::none:
    case L::popularPassword:
    case L::forbidden:
    case L::perfect: break;
    }
    return kNoStrengthColor;
}

} // namespace korvane
