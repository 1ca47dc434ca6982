#pragma once
// The loading placeholder of a list tile (padding 15 left and right, 5 top and bottom): an
// optional round avatar, three bars (the third as wide as the window divided by 2.7) and a pill at
// the end, all shimmering.
#include "ui/kit/placeholders/Shimmer.h"

namespace korvane {

enum class ShimmerSizeAvatar { Small, Big };

class ListTileShimmer : public Shimmer {
    Q_OBJECT
public:
    static constexpr int kPaddingX = 15;
    static constexpr int kPaddingY = 5;
    static constexpr int kGap = 16;
    static constexpr int kBar = 8;
    static constexpr int kBarGap = 6;
    static int avatarSide(ShimmerSizeAvatar size) { return size == ShimmerSizeAvatar::Big ? 48 : 36; }

    explicit ListTileShimmer(const Theme& theme, bool showAvatar = true, ShimmerSizeAvatar avatar = ShimmerSizeAvatar::Small,
                             QWidget* parent = nullptr);

    QPainterPath shapes() const override;
    /// The parts' places, for tests and for callers lining other views up with them.
    QRectF avatarRect() const;
    QList<QRectF> barRects() const;
    QRectF pillRect() const;

    QSize sizeHint() const override;

private:
    bool m_showAvatar;
    ShimmerSizeAvatar m_avatar;
};

} // namespace korvane
