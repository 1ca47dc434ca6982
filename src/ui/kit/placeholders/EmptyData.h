#pragma once
// The empty-state placeholder: where a list, report or panel has nothing to show or is not
// available offline, an icon of the program's icon font in brand blue and, 10 below it, the
// message in the theme's main text colour, as a column centred in the space it is given.
#include <QWidget>

class QLabel;

namespace korvane {

class Theme;

class EmptyData : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool serverLogo = false; // server features not available offline, empty descriptions
        bool appLogo = false;    // wins over the server logo (the tray window's lists)
        double iconSize = 80;
        double textSize = 16;
    };
    static constexpr char32_t kAppLogoGlyph = 0xED77;
    static constexpr char32_t kServerGlyph = 0xEA2A;
    static constexpr char32_t kBusinessGlyph = 0xEA2E;
    static constexpr char32_t kPersonalGlyph = 0xEBD4;

    /// `message`: the text shown (a translation, or the key itself when none exists).
    EmptyData(const Theme& theme, const QString& message, Options options, QWidget* parent = nullptr);
    EmptyData(const Theme& theme, const QString& message, QWidget* parent = nullptr) : EmptyData(theme, message, Options{}, parent) {}
    /// The Personal screens' own placeholder: the Personal glyph at 80, the message at 16.
    static EmptyData* personal(const Theme& theme, const QString& message, QWidget* parent = nullptr);

    /// The glyph the options choose: the app logo, else the server glyph, else the Business glyph.
    static char32_t glyphFor(const Options& options);

    char32_t glyph() const { return m_glyph; }
    QString message() const;
    QLabel* messageLabel() const { return m_text; }

private:
    EmptyData(const Theme& theme, const QString& message, Options options, char32_t glyph, QWidget* parent);
    void applyTheme();

    const Theme& m_theme;
    Options m_options;
    char32_t m_glyph;
    QLabel* m_icon;
    QLabel* m_text;
};

} // namespace korvane
