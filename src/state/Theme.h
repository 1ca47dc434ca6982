#pragma once
// One theme with a light and a dark token set (colours, radii, spacing, font sizes). Screens
// never hard-code a colour: they read the tokens, and the palette and the one style sheet of the
// program are generated from them. "Follow the system" reads the desktop's colour scheme. The
// registry holds the run's one theme; it sits with the shared state because both layouts and
// every screen bind to it.
#include "core/EnumTable.h"
#include "state/TileShape.h"

#include <QColor>
#include <QMargins>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <optional>

class QApplication;
class QJsonValue;
class QWidget;

namespace korvane {

class PreferenceService;
class SystemColorScheme;

// Stored as `themeValue`: 0 light, 1 dark, 2 the system's choice.
#define KORVANE_THEME_MODE(X) X(Light, 0) X(Dark, 1) X(System, 2)
KORVANE_ENUM(ThemeMode, KORVANE_THEME_MODE)

// The look of one theme: the theme data both layouts share (fonts, brand colours, component
// styles) and the few tokens of the shell's own frame. Only what the themes set is here; what
// they leave unset keeps the toolkit's default (an empty optional says "not set").
struct ThemeTokens {
    bool isDark = false;
    QString fontFamily;              // "OpenSans" (the fonts substitute the installed family)
    bool material3 = false;          // the older component styles
    QColor primary;
    std::optional<QColor> dialogBackground;
    QColor icon;
    // Values the colour roles read at the moment of the call.
    std::optional<QColor> largeTitleText;   // headline small, title large and title medium
    std::optional<QColor> scaffoldBackground;
    std::optional<QColor> cardColor;
    std::optional<QColor> listTileColor;
    std::optional<QColor> selectedListTileColor;
    std::optional<QColor> appBarBackground;
    std::optional<QColor> dividerColor;
    // Body text sizes (the toolkit's defaults: the themes do not set them).
    double bodySmallSize = 12, bodyMediumSize = 14, bodyLargeSize = 16;
    // App bar
    double appBarElevation = 0.25;
    std::optional<QColor> appBarShadow;
    QColor appBarIcon, appBarActionIcon, appBarTitle;
    int appBarTitleSize = 16, appBarTitleWeight = 600;
    bool appBarToolbarTextSet = false;      // the toolbar text takes the title's style
    std::optional<double> appBarTitleSpacing;
    int toolbarHeight = 70;
    // Card
    double cardElevation = 0.2;
    const TileShape* cardShape = nullptr;
    // Divider
    double dividerSpace = 0, dividerThickness = 0.7;
    // List tile
    QColor listTileSelectedContent, listTileTitle, listTileSubtitle;
    int listTileTitleSize = 14, listTileTitleWeight = 400, listTileSubtitleSize = 12;
    bool listTileSubtitleEllipsis = false;
    QMargins listTilePadding{10, 3, 10, 3};
    int listTileMinLeadingWidth = 0;
    // Popup menu, bottom sheet, bottom navigation and application bars, buttons
    QColor popupMenuColor;
    std::optional<QColor> popupMenuText;
    int popupMenuTextSize = 14;
    QColor bottomSheetBackground;
    QColor bottomNavigationBackground;
    double bottomNavigationElevation = 20;
    QColor bottomNavigationSelected;
    int bottomNavigationLabelSize = 10, bottomNavigationSelectedWeight = 600;
    std::optional<QColor> bottomAppBar;
    QColor floatingActionButton;
    QColor selectionHandle;
    QColor outlinedButtonForeground;
    QColor textButtonForeground, textButtonText;
    int textButtonSize = 12, textButtonWeight = 600;
    // Controls: the colour of a selected, enabled control; unset keeps the toolkit's colours.
    std::optional<QColor> checkboxFill, checkboxCheck, radioFill, switchThumb, switchTrack;
    bool checkboxShrinkTapTarget = true;
    // Colour scheme
    QColor schemePrimary, schemeOnPrimary, schemeSecondary, schemeOnSecondary;
    std::optional<QColor> schemeTertiary;
    QColor schemeError, schemeOnError, schemeSurface, schemeOnSurface, schemeBackground, schemeOnBackground;

    // The shell's frame and the flat tokens its widgets read (taken from the roles above).
    QColor appBar;            // title bar, menus, spacers of the desktop frame
    QColor titleText;         // the title bar's texts (white at 70 %)
    QColor background;        // the platform background of pages (the scaffold)
    QColor surface;           // cards, dialogs
    QColor text;              // the desktop text colour
    QColor subtitle;          // the desktop subtitle colour
    QColor divider;           // the platform divider colour
    QColor accent;            // links and primary buttons
    QColor success;
    QColor error;
    QColor badge;             // the read-only badge's box
    QColor badgeText;
    QColor barrier;           // behind dialogs
    // Window buttons: normal, mouse over, mouse down, per set.
    QColor buttonHover, buttonDown, closeHover, closeDown, buttonIcon;
    // Shapes and sizes
    int radius = 6;
    int spacing = 8;
    int fontSize = 13;
    int smallFontSize = 12;
    int titleBarHeight = 40;

    /// Fresh sets on each call, built from constants.
    static ThemeTokens lightSet();
    static ThemeTokens darkSet();
};

class Theme : public QObject {
    Q_OBJECT
public:
    /// The stored value read as a mode; values outside 0..2 give nothing (the mode stays).
    static std::optional<ThemeMode> modeFromStored(qint64 value);
    /// The same for a JSON value: only the whole numbers 0, 1 and 2 are modes.
    static std::optional<ThemeMode> modeFromJson(const QJsonValue& value);
    /// The mode the preferences ask for: `themeValue` 0 light, 1 dark; absent or anything else
    /// follows the system, so a fresh profile looks like the desktop around it.
    static ThemeMode storedMode(const PreferenceService& preferences);

    explicit Theme(QObject* parent = nullptr);
    ~Theme() override;

    /// The tokens of the look applied now.
    const ThemeTokens& tokens() const { return m_tokens; }

    ThemeMode mode() const { return m_mode; }
    /// Applies the mode to the application: palette, style sheet, font, and (when `animate`) a
    /// 200 ms cross-fade of the visible top-level windows when the look changes.
    void setMode(ThemeMode mode, bool animate = true);
    bool isDark() const { return m_tokens.isDark; }

    /// Reads "themeValue" (absent counts as 2) and applies its mode; a value other than 0, 1 and
    /// 2 changes nothing. The settings screens call it when they open; both windows at start.
    void loadTheme(const PreferenceService& preferences);
    /// Stores the choice (0 light, 1 dark, 2 the system's) under "themeValue"; false when it could
    /// not be written. The caller changes the mode first.
    static bool setThemeSP(const PreferenceService& preferences, ThemeMode mode);

    /// The desktop's light or dark preference that the system mode follows.
    SystemColorScheme* systemColorScheme() const;

Q_SIGNALS:
    /// The look was applied again (a mode was set or the system's preference changed).
    void changed();
    /// The chosen mode changed (the tray window follows the main window through it).
    void modeChanged(korvane::ThemeMode mode);

private:
    void apply(bool animate);
    bool resolveDark() const;

    ThemeMode m_mode = ThemeMode::System;
    ThemeTokens m_tokens = ThemeTokens::lightSet();
    QPointer<SystemColorScheme> m_system;
};

/// Fades a snapshot of `window` out over `durationMs`, so a change underneath looks animated.
void crossFade(QWidget* window, int durationMs);

} // namespace korvane
