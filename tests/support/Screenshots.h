#pragma once
// Screenshots of views for reviewers and for checks. `check` renders a top-level widget at a
// fixed size (desktop 1200 x 850, phone 420 x 860) with the packaged fonts in the light and the
// dark theme, saves build/tests/screenshots/<area>/<name>.light.png and .dark.png, lists them in
// build/tests/screenshots/index.html, and answers what is wrong with the pictures: a blank
// picture, a page background that is not the theme's scaffold colour, a visible text that is an
// untranslated key, a glyph drawn without a mapping (since the previous check).
//
//   KORVANE_CHECK_SCREENSHOT(&view, "shell/desktop_frame", services.theme());
//
// `compare` holds a picture against a reference in tests/fixtures/screenshots (a small
// tolerance); with KORVANE_UPDATE_SCREENSHOTS=1 it writes the reference instead.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace korvane {
class Theme;
}

namespace korvane::test {

class Screenshots {
public:
    enum class Layout { Desktop, Phone };
    static QSize size(Layout layout) { return layout == Layout::Phone ? QSize(420, 860) : QSize(1200, 850); }

    struct Shot {
        QImage light;
        QImage dark;
        QStringList problems;
    };

    /// Renders and checks `window` (a top-level widget) as `name` ("area/name"); the theme is
    /// the one the window's views read, left in the mode it had.
    static Shot take(QWidget* window, const QString& name, Theme& theme, Layout layout = Layout::Desktop);
    static QStringList check(QWidget* window, const QString& name, Theme& theme, Layout layout = Layout::Desktop)
    {
        return take(window, name, theme, layout).problems;
    }

    /// The picture against tests/fixtures/screenshots/<reference>.png ("kit/cards.light"):
    /// empty when they match within the tolerance, else what differs.
    static QString compare(const QImage& picture, const QString& reference);

    // The checks one by one (tests of the harness use them too).
    static bool isBlank(const QImage& picture);
    /// The most frequent colour of the picture's outermost ring of pixels.
    static QRgb borderColor(const QImage& picture);
    /// The visible texts of a widget tree: labels, buttons, fields, menus, tabs, list rows and
    /// the accessible names of views that paint their own text.
    static QStringList visibleTexts(QWidget* root);
    /// True when the text looks like a localisation key left untranslated.
    static bool isUntranslatedKey(const QString& text);

    /// Where the screenshots go (relative to the build folder, where tests run).
    static QString folder() { return QStringLiteral("tests/screenshots"); }
};

} // namespace korvane::test

#define KORVANE_CHECK_SCREENSHOT(window, name, theme, ...)                                                           \
    do {                                                                                                             \
        const QStringList problems_ = ::korvane::test::Screenshots::check(window, name, theme, ##__VA_ARGS__);       \
        QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(QStringLiteral("; "))));                             \
    } while (false)
