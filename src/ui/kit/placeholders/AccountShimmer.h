#pragma once
// The loading placeholder of an account card: a circle 84 across with 10 above and below it, then
// two bars 12 high, as wide as the space less 20 on each side, each followed by a gap of 6; all
// shimmering, centred.
#include "ui/kit/placeholders/Shimmer.h"

namespace korvane {

class AccountShimmer : public Shimmer {
    Q_OBJECT
public:
    static constexpr int kCircle = 84;
    static constexpr int kBar = 12;
    static constexpr int kInset = 20;

    explicit AccountShimmer(const Theme& theme, QWidget* parent = nullptr);

    QPainterPath shapes() const override;
    QRectF circleRect() const;
    QList<QRectF> barRects() const;
    QSize sizeHint() const override;
};

} // namespace korvane
