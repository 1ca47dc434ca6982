#pragma once
// One theme with a light and a dark token set (colours, radii, spacing, font sizes). Screens
// never hard-code a colour: they read the tokens, and the palette and the one style sheet of the
// program are generated from them. "Follow the system" reads the desktop's colour scheme. The
// registry holds the run's one theme; it sits with the shared state because both layouts and
// every screen bind to it.
#include "core/EnumTable.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

class QApplication;
class QWidget;

namespace korvane {

class PreferenceService;
class SystemColorScheme;

// Stored as `themeValue`: 0 light, 1 dark, 2 the system's choice.
#define KORVANE_THEME_MODE(X) X(Light, 0) X(Dark, 1) X(System, 2)
KORVANE_ENUM(ThemeMode, KORVANE_THEME_MODE)

struct ThemeTokens {
    bool isDark = false;
    // Frame
    QColor appBar;            // title bar, menus, spacers of the desktop frame
    QColor titleText;         // the title bar's texts (white at 70 %)
    QColor background;        // the platform background of pages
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

    static ThemeTokens lightSet();
    static ThemeTokens darkSet();
};

class Theme : public QObject {
    Q_OBJECT
public:
    /// The stored value read as a mode; values outside 0..2 give nothing (the mode stays).
    static std::optional<ThemeMode> modeFromStored(qint64 value);
    /// The mode the preferences ask for: `themeValue` 0 light, 1 dark; absent or anything else
    /// follows the system, so a fresh profile looks like the desktop around it.
    static ThemeMode storedMode(const PreferenceService& preferences);

    explicit Theme(QObject* parent = nullptr);
    ~Theme() override;

    /// The tokens of the look applied now.
    const ThemeTokens& tokens() const { return m_tokens; }

    ThemeMode mode() const { return m_mode; }
    /// Applies the mode to the application: palette, style sheet, and a 200 ms cross-fade of the
    /// visible top-level windows when the look changes.
    void setMode(ThemeMode mode);
    bool isDark() const { return m_tokens.isDark; }

    static QPalette palette(const ThemeTokens& tokens);
    static QString styleSheet(const ThemeTokens& tokens);

Q_SIGNALS:
    void changed();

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
