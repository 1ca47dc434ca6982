#include "state/TileShape.h"

#include <QList>
#include <algorithm>

namespace korvane {

QPainterPath TileShape::path(const QRectF& rect) const
{
    const double limit = std::min(rect.width(), rect.height()) / 2.0;
    const auto r = [&](Corner corner) { return std::min(radiusAt(corner), limit); };
    const double tl = r(TopLeft), tr = r(TopRight), bl = r(BottomLeft), br = r(BottomRight);
    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    if (tr > 0)
        path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    if (bl > 0)
        path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

// Built on first use and shared for the life of the process.
const TileShape& TileShape::roundShapeTile()
{
    static const TileShape shape{"roundShapeTile", All, 12.5};
    return shape;
}

const TileShape& TileShape::roundTopLeftRightOnly()
{
    static const TileShape shape{"roundTopLeftRightOnly", TopLeft | TopRight, 12.5};
    return shape;
}

const TileShape& TileShape::roundBottomLeftRightOnly()
{
    static const TileShape shape{"roundBottomLeftRightOnly", BottomLeft | BottomRight, 12.5};
    return shape;
}

const TileShape& TileShape::roundTopLeftOnly()
{
    static const TileShape shape{"roundTopLeftOnly", TopLeft, 12.5};
    return shape;
}

const TileShape& TileShape::halfRoundShapeTile()
{
    static const TileShape shape{"halfRoundShapeTile", All, 6.5};
    return shape;
}

const QList<const TileShape*>& TileShape::all()
{
    static const QList<const TileShape*> shapes{&roundShapeTile(), &roundTopLeftRightOnly(), &roundBottomLeftRightOnly(),
                                                &roundTopLeftOnly(), &halfRoundShapeTile()};
    return shapes;
}

const TileShape* TileShape::forGroupPosition(int index, int count)
{
    if (count <= 0 || index < 0 || index >= count)
        return nullptr;
    if (count == 1)
        return &roundShapeTile();
    if (index == 0)
        return &roundTopLeftRightOnly();
    if (index == count - 1)
        return &roundBottomLeftRightOnly();
    return nullptr;
}

} // namespace korvane
