#pragma once
// The program's packaged images, named as the screens name them: relative to the images root,
// SVG pictures with their folder ("svg/korvane_logo.svg").
#include <QPixmap>
#include <QString>

namespace korvane::AssetManager {

/// The resource path of an asset.
QString path(const QString& name);
/// The SVG asset drawn at the given size. A height or width not above 0 is left unset: with one
/// of them set the picture keeps its proportions, with neither it takes its own size. A null
/// picture when there is no such asset.
QPixmap svg(const QString& name, int height = 0, int width = 0, qreal devicePixelRatio = 1.0);
/// A bitmap asset; a null picture when there is none.
QPixmap image(const QString& name);

} // namespace korvane::AssetManager
