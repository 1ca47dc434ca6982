#pragma once
// The colours of the password strength levels. Only veryWeak to veryStrong have colours of their
// own; every other level, and a missing one, is the light grey of none.
#include "records/cloud/CloudEnums.h"

#include <QRgb>
#include <optional>

namespace korvane {

class PasswordStrengthService {
public:
    static constexpr QRgb kNoStrengthColor = 0xFFEEEEEE;
    static QRgb getPasswordStrengthColor(std::optional<records::PasswordQualityEstimator> level);
};

} // namespace korvane
