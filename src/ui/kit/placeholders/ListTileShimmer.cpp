#include "ui/kit/placeholders/ListTileShimmer.h"

namespace korvane {

ListTileShimmer::ListTileShimmer(const Theme& theme, bool showAvatar, ShimmerSizeAvatar avatar, QWidget* parent)
    : Shimmer(theme, parent), m_showAvatar(showAvatar), m_avatar(avatar)
{
    setObjectName(QStringLiteral("ListTileShimmer"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize ListTileShimmer::sizeHint() const
{
    const int content = std::max(3 * kBar + 2 * kBarGap, m_showAvatar ? avatarSide(m_avatar) : 0);
    return {320, std::max(56, content + 2 * kPaddingY)};
}

QRectF ListTileShimmer::avatarRect() const
{
    if (!m_showAvatar)
        return {};
    const double side = avatarSide(m_avatar);
    return {double(kPaddingX), (height() - side) / 2.0, side, side};
}

QRectF ListTileShimmer::pillRect() const { return {width() - kPaddingX - 30.0, (height() - 15) / 2.0, 30, 15}; }

QList<QRectF> ListTileShimmer::barRects() const
{
    const double left = m_showAvatar ? avatarRect().right() + kGap : kPaddingX;
    const double right = pillRect().left() - kGap;
    const double full = std::max(0.0, right - left);
    double y = (height() - (3 * kBar + 2 * kBarGap)) / 2.0;
    // The third bar follows the window's width, not the tile's.
    const double windowWidth = window() ? window()->width() : width();
    const double third = std::min(full, windowWidth / 2.7);
    QList<QRectF> bars;
    for (double w : {full, full, third}) {
        bars.append(QRectF(left, y, w, kBar));
        y += kBar + kBarGap;
    }
    return bars;
}

QPainterPath ListTileShimmer::shapes() const
{
    QPainterPath path;
    if (m_showAvatar)
        path.addEllipse(avatarRect());
    for (const QRectF& bar : barRects())
        path.addRoundedRect(bar, 2, 2);
    path.addRoundedRect(pillRect(), 7.5, 7.5);
    return path;
}

} // namespace korvane
