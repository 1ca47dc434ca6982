#include "state/ThemeHelper.h"

#include "state/Theme.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace korvane {

namespace {

enum class RoleKind { Ctx, Fixed, Opt };

// One side of a role: a fixed ARGB value, or a field of the theme data read at the call.
struct RoleValue {
    QRgb argb = 0;
    std::optional<QColor> ThemeTokens::*field = nullptr;
};

struct RoleRow {
    std::string_view name;
    RoleKind kind;
    RoleValue light;
    RoleValue dark;
};

constexpr RoleValue fromTheme(std::optional<QColor> ThemeTokens::*field) { return {0, field}; }
constexpr RoleValue fixed(QRgb argb) { return {argb, nullptr}; }

#define THEME(field) fromTheme(&ThemeTokens::field)
#define KORVANE_THEME_ROW_(kind, name, light, dark) \
    RoleRow{#name, RoleKind::kind, value(light), value(dark)},
constexpr RoleValue value(RoleValue v) { return v; }
constexpr RoleValue value(QRgb argb) { return fixed(argb); }
constexpr std::array kRows{KORVANE_THEME_ROLES(KORVANE_THEME_ROW_)};
#undef KORVANE_THEME_ROW_
#undef THEME

const RoleRow& row(ThemeRole role) { return kRows[std::size_t(role)]; }

struct Alias {
    std::string_view alias;
    ThemeRole role;
};
#define KORVANE_THEME_ALIAS_ROW_(alias, role) Alias{#alias, ThemeRole::role},
constexpr std::array kAliases{KORVANE_THEME_ROLE_ALIASES(KORVANE_THEME_ALIAS_ROW_)};
#undef KORVANE_THEME_ALIAS_ROW_

// HSL with doubles (QColor's own HSL keeps 16-bit steps, which moves the result by one).
struct Hsl {
    double h = 0, s = 0, l = 0;
};

Hsl toHsl(double r, double g, double b)
{
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    Hsl hsl;
    hsl.l = (max + min) / 2.0;
    const double delta = max - min;
    if (delta == 0)
        return hsl;
    hsl.s = hsl.l > 0.5 ? delta / (2.0 - max - min) : delta / (max + min);
    double h = 0;
    if (max == r)
        h = (g - b) / delta + (g < b ? 6.0 : 0.0);
    else if (max == g)
        h = (b - r) / delta + 2.0;
    else
        h = (r - g) / delta + 4.0;
    hsl.h = h / 6.0;
    return hsl;
}

double hueToChannel(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6.0)
        return p + (q - p) * 6.0 * t;
    if (t < 1.0 / 2.0)
        return q;
    if (t < 2.0 / 3.0)
        return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}

int toByte(double channel) { return int(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0)); }

struct CardBrand {
    QStringView type;
    char32_t glyph;
};
constexpr CardBrand kCardBrands[] = {
    {u"visa", 0xF1F0}, {u"american_express", 0xF1F3}, {u"maestro", 0xF1F1}, {u"mastercard", 0xF1F1},
    {u"discover", 0xF1F2}, {u"diners_club", 0xF24C}, {u"jcb", 0xF24B},
};

} // namespace

const QList<ThemeRole>& ThemeHelper::roles()
{
    static const QList<ThemeRole> all = [] {
        QList<ThemeRole> list;
        for (std::size_t i = 0; i < kRows.size(); ++i)
            list.append(ThemeRole(i));
        return list;
    }();
    return all;
}

std::string_view ThemeHelper::roleName(ThemeRole role) { return row(role).name; }

std::optional<ThemeRole> ThemeHelper::roleFromName(std::string_view name)
{
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].name == name)
            return ThemeRole(i);
    for (const Alias& alias : kAliases)
        if (alias.alias == name)
            return alias.role;
    return std::nullopt;
}

std::optional<QColor> ThemeHelper::roleColor(ThemeRole role, const ThemeTokens& tokens)
{
    const RoleRow& r = row(role);
    const RoleValue& v = tokens.isDark ? r.dark : r.light;
    if (v.field)
        return tokens.*(v.field);
    return QColor::fromRgba(v.argb);
}

QColor ThemeHelper::color(ThemeRole role, const ThemeTokens& tokens) { return roleColor(role, tokens).value_or(QColor()); }

QColor ThemeHelper::color(ThemeRole role, const Theme& theme) { return color(role, theme.tokens()); }

bool ThemeHelper::isFixed(ThemeRole role) { return row(role).kind == RoleKind::Fixed; }

bool ThemeHelper::mayBeUnset(ThemeRole role) { return row(role).kind == RoleKind::Opt; }

Brightness ThemeHelper::getPlatformBrightness(const Theme& theme) { return theme.isDark() ? Brightness::Dark : Brightness::Light; }

bool ThemeHelper::isDarkMode(const Theme& theme) { return getPlatformBrightness(theme) == Brightness::Dark; }

bool ThemeHelper::isLightMode(const Theme& theme) { return getPlatformBrightness(theme) == Brightness::Light; }

#define KORVANE_THEME_GETTER_Ctx(name)
#define KORVANE_THEME_GETTER_Fixed(name) \
    QColor ThemeHelper::name() { return QColor::fromRgba(row(ThemeRole::name).light.argb); }
#define KORVANE_THEME_GETTER_Opt(name) \
    std::optional<QColor> ThemeHelper::name(const Theme& theme) { return roleColor(ThemeRole::name, theme.tokens()); }
#define KORVANE_THEME_GETTER_(kind, name, light, dark) KORVANE_THEME_GETTER_##kind(name)
KORVANE_THEME_ROLES(KORVANE_THEME_GETTER_)
#undef KORVANE_THEME_GETTER_
#undef KORVANE_THEME_GETTER_Ctx
#undef KORVANE_THEME_GETTER_Fixed
#undef KORVANE_THEME_GETTER_Opt

QColor ThemeHelper::darkenOrBrightenColor(const Theme& theme, const QColor& color)
{
    return darkenOrBrightenColor(isDarkMode(theme), color);
}

QColor ThemeHelper::darkenOrBrightenColor(bool dark, const QColor& color)
{
    const QRgb rgba = color.rgba();
    Hsl hsl = toHsl(qRed(rgba) / 255.0, qGreen(rgba) / 255.0, qBlue(rgba) / 255.0);
    hsl.l = std::clamp(hsl.l + (dark ? -0.3 : 0.3), 0.0, 1.0);
    double r = hsl.l, g = hsl.l, b = hsl.l;
    if (hsl.s != 0) {
        const double q = hsl.l < 0.5 ? hsl.l * (1 + hsl.s) : hsl.l + hsl.s - hsl.l * hsl.s;
        const double p = 2 * hsl.l - q;
        r = hueToChannel(p, q, hsl.h + 1.0 / 3.0);
        g = hueToChannel(p, q, hsl.h);
        b = hueToChannel(p, q, hsl.h - 1.0 / 3.0);
    }
    return QColor::fromRgba(qRgba(toByte(r), toByte(g), toByte(b), qAlpha(rgba)));
}

const QList<QColor>& ThemeHelper::avatarColors()
{
    static const QList<QColor> colors = [] {
        QList<QColor> list;
        for (QRgb argb : {0xFF1ABC9Cu, 0xFF2ECC71u, 0xFF3498DBu, 0xFF9B59B6u, 0xFF34495Eu, 0xFF16A085u, 0xFF27AE60u,
                          0xFF2980B9u, 0xFF8E44ADu, 0xFF2C3E50u, 0xFFF1C40Fu, 0xFFE67E22u, 0xFFE74C3Cu, 0xFF95A5A6u,
                          0xFFF39C12u, 0xFFD35400u, 0xFFC0392Bu, 0xFF7F8C8Du})
            list.append(QColor::fromRgba(argb));
        return list;
    }();
    return colors;
}

QColor ThemeHelper::getAvatarRandomColor(const QString& name)
{
    if (name.isEmpty())
        return QColor::fromRgba(0xFF000000);
    quint64 sum = 0;
    for (const char32_t codePoint : name.toUcs4())
        sum += codePoint;
    return avatarColors().at(int(sum % quint64(avatarColors().size())));
}

std::optional<IconGlyph> ThemeHelper::getCreditCardIconFromType(const QString& cardType)
{
    for (const CardBrand& brand : kCardBrands)
        if (cardType == brand.type)
            return IconGlyph{IconFont::FontAwesomeBrands, brand.glyph, 24, QColor::fromRgba(0xFFFFFFFF)};
    return std::nullopt;
}

double ThemeHelper::getTreeFontSize(const Theme& theme, int treeViewSize) { return getTreeFontSize(theme.tokens(), treeViewSize); }

double ThemeHelper::getTreeFontSize(const ThemeTokens& tokens, int treeViewSize)
{
    switch (treeViewSize) {
    case 0:
        return tokens.bodySmallSize;
    case 2:
        return tokens.bodyLargeSize;
    default:
        return tokens.bodyMediumSize;
    }
}

} // namespace korvane
