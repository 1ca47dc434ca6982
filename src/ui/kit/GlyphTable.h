#pragma once
// The program's own icon font, "varnholtIcons": every code point the screens name, with the name
// of what it shows and the glyph of the installed Material Design icon font that draws it. Sorted
// by code point.
#include <QStringView>
#include <span>

namespace korvane {

struct GlyphRow {
    char32_t codePoint;   // in "varnholtIcons"
    QStringView name;     // what the glyph shows
    char32_t material;    // the drawing glyph in "Material Design Icons"
};

namespace GlyphTable {
std::span<const GlyphRow> rows();
/// The row of a code point; null when the font has no such glyph.
const GlyphRow* find(char32_t codePoint);
} // namespace GlyphTable

} // namespace korvane
