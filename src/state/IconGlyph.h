#pragma once
// An icon named by a code point of one of the program's icon fonts, with its size and colour; the
// kit's `Glyph` draws it. Values of the state layer name icons this way, without widgets.
#include <QColor>

namespace korvane {

enum class IconFont {
    VarnholtIcons,          // the program's own icon font, family "varnholtIcons"
    FontAwesomeBrands,      // brand glyphs, family "FontAwesomeBrands"
    MaterialCommunityIcons, // family "MaterialCommunityIcons"
};

struct IconGlyph {
    IconFont font = IconFont::VarnholtIcons;
    char32_t codePoint = 0;
    double size = 24;
    QColor color;

    bool operator==(const IconGlyph&) const = default;
};

} // namespace korvane
