#include "ui/kit/AssetManager.h"

#include <QPainter>
#include <QSvgRenderer>

namespace korvane {

QString AssetManager::path(const QString& name)
{
    return QStringLiteral(":/images/") + name;
}

QPixmap AssetManager::svg(const QString& name, int height, int width, qreal devicePixelRatio)
{
    QSvgRenderer renderer(path(name));
    if (!renderer.isValid())
        return {};
    const QSizeF own = renderer.defaultSize();
    QSizeF size = own;
    if (height > 0 && width > 0)
        size = QSizeF(width, height);
    else if (height > 0 && own.height() > 0)
        size = QSizeF(own.width() * height / own.height(), height);
    else if (width > 0 && own.width() > 0)
        size = QSizeF(width, own.height() * width / own.width());
    const QSize pixels = (size * devicePixelRatio).toSize();
    if (pixels.isEmpty())
        return {};
    QPixmap picture(pixels);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

QPixmap AssetManager::image(const QString& name)
{
    return QPixmap(path(name));
}

} // namespace korvane
