#pragma once
// A password strength level's number and label key. The number is what the strength bars count
// segments by; a missing level counts as none.
#include "records/cloud/CloudEnums.h"
#include "records/cloud/CloudLabels.h"

#include <optional>

namespace korvane {

struct PasswordQualityEstimatorHelper {
    /// 0 for none and for a missing level, then 1 (popularPassword) to 8 (perfect).
    static int getIntValue(std::optional<records::PasswordQualityEstimator> level)
    {
        return level ? enumCode(*level) : 0;
    }
    /// "PasswordQualityEstimator_Good"; empty for none and for a missing level.
    static QString getStringValue(std::optional<records::PasswordQualityEstimator> level)
    {
        return level ? records::passwordQualityLabelKey(*level) : QString();
    }
};

} // namespace korvane
