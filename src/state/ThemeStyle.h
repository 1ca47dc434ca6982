#pragma once
// The application palette and the program's one style sheet, generated from a theme's tokens
// and colour roles: pages on the scaffold, cards and grouped tiles in their five shapes,
// dividers, list and selected rows, menus, buttons, check boxes, radio buttons and switches, the
// shell's frame. Screens mark widgets with the object names and properties below instead of
// styling them one by one.
#include <QPalette>
#include <QString>

namespace korvane {

struct ThemeTokens;

class ThemeStyle {
public:
    /// The dynamic property naming a widget's tile shape (a `TileShape` name, such as
    /// "roundShapeTile"); such a widget takes the list-tile colour and the shape's corners.
    static constexpr const char* shapeProperty = "tileShape";
    /// The shape value of the tiles between the first and the last of a group: square corners.
    static constexpr const char* squareTile = "square";
    /// Object names the sheet styles.
    static constexpr const char* cardName = "Card";                  // card colour, `roundShapeTile`
    static constexpr const char* dividerName = "Divider";            // the divider colour
    static constexpr const char* outlinedButtonName = "OutlinedButton";
    static constexpr const char* textButtonName = "TextButton";
    static constexpr const char* bottomSheetName = "BottomSheet";
    static constexpr const char* bottomNavigationName = "BottomNavigationBar";
    static constexpr const char* floatingActionButtonName = "FloatingActionButton";

    static QPalette palette(const ThemeTokens& tokens);
    static QString styleSheet(const ThemeTokens& tokens);
};

} // namespace korvane
