#pragma once
// The simple round avatar: a name's initials (shrunk to fit, down to 8) or an icon, on the given
// colour or the name's avatar colour, clipped to an oval. Without icon and name it is an empty
// oval in the page's background colour. The avatar views draw their circles with paint().
#include "state/IconGlyph.h"

#include <QColor>
#include <QMarginsF>
#include <QWidget>
#include <optional>

namespace korvane {

class Theme;

class AvatarCircle : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString value;
        std::optional<double> width;  // 30 when absent
        std::optional<double> height; // 30 when absent
        std::optional<IconGlyph> icon;
        std::optional<QColor> color;
        /// Around the initials 5 on every side when absent; around an icon none.
        std::optional<QMarginsF> padding;
    };
    static constexpr double kDefaultSide = 30;
    static constexpr double kMinimumFontSize = 8;

    AvatarCircle(const Theme& theme, Options options, QWidget* parent = nullptr);
    const Options& options() const { return m_options; }

    /// Draws the circle of `options` into `box`.
    static void paint(QPainter& painter, const QRectF& box, const Theme& theme, const Options& options);
    /// The largest pixel size, from `start` down to kMinimumFontSize, at which `text` fits `room`.
    static double fittingFontSize(const QFont& font, const QString& text, const QSizeF& room, double start);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Theme& m_theme;
    Options m_options;
};

} // namespace korvane
