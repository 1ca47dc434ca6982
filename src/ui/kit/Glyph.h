#pragma once
// Icons named by code point. The program's own icon font ("varnholtIcons") is a table that maps
// each of its code points to a glyph of the installed icon fonts (ui/kit/GlyphTable); the Font
// Awesome brands and the Material community icons are drawn from the installed fonts directly.
// Pictures are cached by glyph, size and colour. A code point without a mapping draws a crossed
// box and is remembered, so the screenshot checks can fail on it.
#include "state/IconGlyph.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <optional>

class QPainter;
class QRectF;

namespace korvane {

class Glyph {
public:
    /// Where a glyph is drawn from: an installed family and its code point.
    struct Source {
        QString family;
        char32_t codePoint = 0;
        bool operator==(const Source&) const = default;
    };

    /// The installed glyph that draws the code point of the font; nothing without a mapping.
    static std::optional<Source> resolve(IconFont font, char32_t codePoint);
    /// What a code point of the program's icon font shows ("copy", "delete" ...); empty when
    /// the font has no such glyph.
    static QString name(char32_t codePoint);

    /// The glyph of the program's icon font in a square of `size` logical pixels.
    static QPixmap icon(char32_t codePoint, double size, const QColor& color);
    static QPixmap icon(IconFont font, char32_t codePoint, double size, const QColor& color);
    static QPixmap icon(const IconGlyph& glyph);
    /// The same as an icon for buttons and actions.
    static QIcon qicon(char32_t codePoint, double size, const QColor& color);
    /// Draws the glyph centred in `box` (no cache: for views that paint themselves).
    static void paint(QPainter& painter, const QRectF& box, const IconGlyph& glyph);

    /// The glyphs asked for without a mapping since the last call, each once.
    static QList<IconGlyph> takeUnmapped();
    /// Pictures in the cache; the cache is emptied when it outgrows its bound.
    static int cachedCount();
    static void clearCache();
};

} // namespace korvane
