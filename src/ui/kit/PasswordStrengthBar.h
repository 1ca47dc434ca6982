#pragma once
// A password's strength as five segments: veryWeak lights one, weak two, good three, strong four,
// veryStrong and perfect five; none, popularPassword and forbidden light one. Lit segments take
// the level's strength colour (grey for the levels without a colour of their own).
#include "records/cloud/CloudEnums.h"
#include "ui/kit/SegmentBar.h"

#include <optional>

namespace korvane {

class PasswordStrengthBar : public SegmentBar {
    Q_OBJECT
public:
    enum class Variant {
        Expanding,    // the generator dialog and analysers: equal shares, caption below; nothing without a level
        FixedSegment, // the Personal analyser and door codes: 35 wide, caption beside; nothing without a level
        Generator,    // the phone generator: the given width, no caption; without a level one grey segment
    };

    /// `segmentWidth` serves the generator variant (the phone passes a tenth of the screen
    /// width); `padding` the other two (the generator's is fixed).
    PasswordStrengthBar(const Theme& theme, Variant variant, QMargins padding = {}, int segmentWidth = 35,
                        QWidget* parent = nullptr);

    void setLevel(std::optional<records::PasswordQualityEstimator> level);
    std::optional<records::PasswordQualityEstimator> level() const { return m_level; }

    /// How many segments a level lights (one without a level).
    static int litSegmentsFor(std::optional<records::PasswordQualityEstimator> level);

private:
    Variant m_variant;
    std::optional<records::PasswordQualityEstimator> m_level;
};

} // namespace korvane
