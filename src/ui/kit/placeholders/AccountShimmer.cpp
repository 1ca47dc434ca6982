#include "ui/kit/placeholders/AccountShimmer.h"

namespace korvane {

namespace {
constexpr int kContentHeight = 10 + AccountShimmer::kCircle + 10 + 2 * (AccountShimmer::kBar + 6);
}

AccountShimmer::AccountShimmer(const Theme& theme, QWidget* parent) : Shimmer(theme, parent)
{
    setObjectName(QStringLiteral("AccountShimmer"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kContentHeight);
}

QSize AccountShimmer::sizeHint() const { return {2 * kInset + kCircle, kContentHeight}; }

QRectF AccountShimmer::circleRect() const { return {(width() - kCircle) / 2.0, 10, double(kCircle), double(kCircle)}; }

QList<QRectF> AccountShimmer::barRects() const
{
    const double w = std::max(0, width() - 2 * kInset);
    const double top = circleRect().bottom() + 10;
    return {QRectF(kInset, top, w, kBar), QRectF(kInset, top + kBar + 6, w, kBar)};
}

QPainterPath AccountShimmer::shapes() const
{
    QPainterPath path;
    path.addEllipse(circleRect());
    for (const QRectF& bar : barRects())
        path.addRoundedRect(bar, 2, 2);
    return path;
}

} // namespace korvane
