#pragma once
// The one place where screens of both layouts get their colours: a view asks for the colour of a
// role (a title, a divider, a banner bar ...) and gets the value that fits the theme in force, so
// switching themes recolours every screen. The getters come from the role table
// (state/ThemeRoles.h); beside them the brightness tests, a darker-or-brighter variant of a
// colour, the avatar colour of a name, the brand glyph of a payment card and the entry tree's
// font size. No state: everything is worked out from the theme on each call.
#include "state/IconGlyph.h"
#include "state/ThemeRoles.h"
#include "state/TileShape.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>
#include <string_view>

namespace korvane {

class Theme;
struct ThemeTokens;

#define KORVANE_THEME_ROLE_MEMBER_(kind, name, light, dark) name,
enum class ThemeRole : int { KORVANE_THEME_ROLES(KORVANE_THEME_ROLE_MEMBER_) };
#undef KORVANE_THEME_ROLE_MEMBER_

enum class Brightness { Light, Dark };

class ThemeHelper {
public:
    // ---- the roles as values (tables, tests, the style sheet) ----
    /// Every role in table order.
    static const QList<ThemeRole>& roles();
    static std::string_view roleName(ThemeRole role);
    /// The role of a getter's name, either of its names; nothing for an unknown name.
    static std::optional<ThemeRole> roleFromName(std::string_view name);
    /// The role's colour in the given theme data; nothing where a role that may be unset is unset.
    static std::optional<QColor> roleColor(ThemeRole role, const ThemeTokens& tokens);
    /// The role's colour; an unset value gives an invalid colour.
    static QColor color(ThemeRole role, const ThemeTokens& tokens);
    static QColor color(ThemeRole role, const Theme& theme);
    /// True for the 14 roles whose getter takes no argument.
    static bool isFixed(ThemeRole role);
    /// True for the roles that answer nothing when the theme leaves them unset.
    static bool mayBeUnset(ThemeRole role);

    // ---- brightness ----
    static Brightness getPlatformBrightness(const Theme& theme);
    static bool isDarkMode(const Theme& theme);
    static bool isLightMode(const Theme& theme);

    // ---- the getters, one per role ----
#define KORVANE_THEME_GETTER_Ctx(name) static QColor name(const Theme& theme) { return color(ThemeRole::name, theme); }
#define KORVANE_THEME_GETTER_Fixed(name) static QColor name();
#define KORVANE_THEME_GETTER_Opt(name) static std::optional<QColor> name(const Theme& theme);
#define KORVANE_THEME_GETTER_(kind, name, light, dark) KORVANE_THEME_GETTER_##kind(name)
    KORVANE_THEME_ROLES(KORVANE_THEME_GETTER_)
#undef KORVANE_THEME_GETTER_
#undef KORVANE_THEME_GETTER_Ctx
#undef KORVANE_THEME_GETTER_Fixed
#undef KORVANE_THEME_GETTER_Opt
#define KORVANE_THEME_ALIAS_(alias, role) static QColor alias(const Theme& theme) { return role(theme); }
    KORVANE_THEME_ROLE_ALIASES(KORVANE_THEME_ALIAS_)
#undef KORVANE_THEME_ALIAS_

    // ---- shapes ----
    static const TileShape& roundShapeTile() { return TileShape::roundShapeTile(); }
    static const TileShape& roundTopLeftRightOnly() { return TileShape::roundTopLeftRightOnly(); }
    static const TileShape& roundBottomLeftRightOnly() { return TileShape::roundBottomLeftRightOnly(); }
    static const TileShape& roundTopLeftOnly() { return TileShape::roundTopLeftOnly(); }
    static const TileShape& halfRoundShapeTile() { return TileShape::halfRoundShapeTile(); }

    // ---- derived colours, icons and sizes ----
    /// The colour with its lightness (HSL, alpha kept) lowered by 0.3 in dark mode and raised by
    /// 0.3 in light mode, kept within 0 and 1.
    static QColor darkenOrBrightenColor(const Theme& theme, const QColor& color);
    static QColor darkenOrBrightenColor(bool dark, const QColor& color);
    /// The 18 avatar colours, index 0 first.
    static const QList<QColor>& avatarColors();
    /// The same name always gets the same colour: the sum of its code points modulo 18; an
    /// empty name gives black.
    static QColor getAvatarRandomColor(const QString& name);
    /// The brand glyph of a payment card type ("visa", "mastercard" ...), white at size 24;
    /// nothing for a type the table does not hold (the comparison is exact).
    static std::optional<IconGlyph> getCreditCardIconFromType(const QString& cardType);
    /// The entry tree's font size for the app-wide tree size: 0 small body text, 2 large, any
    /// other value the medium size.
    static double getTreeFontSize(const Theme& theme, int treeViewSize);
    static double getTreeFontSize(const ThemeTokens& tokens, int treeViewSize);
};

} // namespace korvane
