#pragma once
// How often a password occurs among the analysed ones: five segments of 35 in the order VeryHigh
// to VeryLow from the left, lit up to the level reached in that level's colour, then the count,
// " - " and the level's label (shrinking when space runs out).
#include "ui/kit/SegmentBar.h"

namespace korvane {

class PasswordOccurenceBar : public SegmentBar {
    Q_OBJECT
public:
    explicit PasswordOccurenceBar(const Theme& theme, QMargins padding = {}, QWidget* parent = nullptr);

    /// `count`: the entries using the password; `total`: the distinct passwords analysed.
    void setOccurrence(int count, int total);
};

} // namespace korvane
