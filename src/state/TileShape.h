#pragma once
// The rounded outlines that tiles, cards and grouped lists share: circular corners of one radius,
// some corners square. Grouped lists take them together: a single tile `roundShapeTile`, the
// first of several `roundTopLeftRightOnly`, the last `roundBottomLeftRightOnly`, the ones between
// none; the phone overviews' grouped tiles take `halfRoundShapeTile`, cards `roundShapeTile`.
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace korvane {

struct TileShape {
    enum Corner : unsigned { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8, All = 15 };

    const char* name = "";
    unsigned corners = 0;
    double radius = 0;

    double radiusAt(Corner corner) const { return (corners & corner) ? radius : 0.0; }
    /// The outline of `rect` (rounded corners shrink to fit a rect smaller than twice the radius).
    QPainterPath path(const QRectF& rect) const;

    static const TileShape& roundShapeTile();
    static const TileShape& roundTopLeftRightOnly();
    static const TileShape& roundBottomLeftRightOnly();
    static const TileShape& roundTopLeftOnly();
    static const TileShape& halfRoundShapeTile();
    /// The five shapes, in the order above (the style sheet writes one rule per shape).
    static const QList<const TileShape*>& all();
    /// The shape a tile at `index` of a group of `count` tiles takes (nothing for the middle ones).
    static const TileShape* forGroupPosition(int index, int count);
};

} // namespace korvane
