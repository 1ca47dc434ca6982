#include "ui/kit/Glyph.h"

#include "ui/kit/Fonts.h"
#include "ui/kit/GlyphTable.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QRectF>
#include <cmath>

namespace korvane {

namespace {
// The installed Material Design icons predate the move of the community icons to code points
// from U+F0001: the same glyph order, 0xE1000 lower.
constexpr char32_t kCommunityFirst = 0xF0001;
constexpr char32_t kCommunityLast = 0xF06B3;
constexpr char32_t kCommunityShift = 0xE1000;
// FontAwesome 4 holds the brand glyphs at the brands font's code points.
constexpr char32_t kBrandsFirst = 0xF000;
constexpr char32_t kBrandsLast = 0xF2E0;

constexpr int kCacheBound = 4096;

struct CacheKey {
    IconFont font;
    char32_t codePoint;
    int size100;
    QRgb color;
    int ratio100;
    bool operator==(const CacheKey&) const = default;
};

size_t qHash(const CacheKey& key, size_t seed = 0)
{
    return qHashMulti(seed, int(key.font), uint(key.codePoint), key.size100, key.color, key.ratio100);
}

QHash<CacheKey, QPixmap>& cache()
{
    static QHash<CacheKey, QPixmap> pictures;
    return pictures;
}

QList<IconGlyph>& unmapped()
{
    static QList<IconGlyph> glyphs;
    return glyphs;
}

void remember(const IconGlyph& glyph)
{
    for (const IconGlyph& known : unmapped())
        if (known.font == glyph.font && known.codePoint == glyph.codePoint)
            return;
    unmapped().append(glyph);
}

void drawMissing(QPainter& painter, const QRectF& box, const QColor& color)
{
    const QRectF r = box.adjusted(box.width() * 0.15, box.height() * 0.15, -box.width() * 0.15, -box.height() * 0.15);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, std::max(1.0, box.width() / 16.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.drawLine(r.topLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomLeft());
    painter.restore();
}
} // namespace

std::optional<Glyph::Source> Glyph::resolve(IconFont font, char32_t codePoint)
{
    switch (font) {
    case IconFont::VarnholtIcons:
        if (const GlyphRow* row = GlyphTable::find(codePoint))
            return Source{Fonts::materialFamily(), row->material};
        return std::nullopt;
    case IconFont::FontAwesomeBrands:
        if (codePoint >= kBrandsFirst && codePoint <= kBrandsLast)
            return Source{Fonts::fontAwesomeFamily(), codePoint};
        return std::nullopt;
    case IconFont::MaterialCommunityIcons:
        if (codePoint >= kCommunityFirst && codePoint <= kCommunityLast)
            return Source{Fonts::materialFamily(), codePoint - kCommunityShift};
        return std::nullopt;
    }
    return std::nullopt;
}

QString Glyph::name(char32_t codePoint)
{
    const GlyphRow* row = GlyphTable::find(codePoint);
    return row ? row->name.toString() : QString();
}

void Glyph::paint(QPainter& painter, const QRectF& box, const IconGlyph& glyph)
{
    const std::optional<Source> source = resolve(glyph.font, glyph.codePoint);
    if (!source) {
        remember(glyph);
        drawMissing(painter, box, glyph.color);
        return;
    }
    QFont font(source->family);
    font.setPixelSize(std::max(1, int(std::lround(std::min(box.width(), box.height())))));
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.save();
    painter.setFont(font);
    painter.setPen(glyph.color);
    painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&source->codePoint, 1));
    painter.restore();
}

QPixmap Glyph::icon(const IconGlyph& glyph)
{
    const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const CacheKey key{glyph.font, glyph.codePoint, int(std::lround(glyph.size * 100)), glyph.color.rgba(), int(std::lround(ratio * 100))};
    auto& pictures = cache();
    if (const auto it = pictures.constFind(key); it != pictures.cend()) {
        // A glyph without a mapping is remembered however often it is drawn.
        if (!resolve(glyph.font, glyph.codePoint))
            remember(glyph);
        return it.value();
    }
    const int side = std::max(1, int(std::ceil(glyph.size * ratio)));
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        paint(painter, QRectF(0, 0, side, side), glyph);
    }
    picture.setDevicePixelRatio(ratio);
    if (pictures.size() >= kCacheBound)
        pictures.clear();
    pictures.insert(key, picture);
    return picture;
}

QPixmap Glyph::icon(IconFont font, char32_t codePoint, double size, const QColor& color)
{
    return icon(IconGlyph{font, codePoint, size, color});
}

QPixmap Glyph::icon(char32_t codePoint, double size, const QColor& color)
{
    return icon(IconGlyph{IconFont::VarnholtIcons, codePoint, size, color});
}

QIcon Glyph::qicon(char32_t codePoint, double size, const QColor& color) { return QIcon(icon(codePoint, size, color)); }

QList<IconGlyph> Glyph::takeUnmapped() { return std::exchange(unmapped(), {}); }

int Glyph::cachedCount() { return int(cache().size()); }

void Glyph::clearCache() { cache().clear(); }

} // namespace korvane
