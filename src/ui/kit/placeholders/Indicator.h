#pragma once
// The legend item of the dashboard charts: a circle 16 across in the dot colour, a gap of 5 and
// the label at size 14, in the colour of a role or, without one, the surrounding text colour. The
// label shrinks to fit a row narrower than it.
#include "state/ThemeHelper.h"

#include <QColor>
#include <QWidget>
#include <optional>

namespace korvane {

class Theme;

class Indicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDot = 16;
    static constexpr int kGap = 5;
    static constexpr double kTextSize = 14;

    Indicator(const Theme& theme, const QColor& dotColor, const QString& label, std::optional<ThemeRole> labelColor = std::nullopt,
              QWidget* parent = nullptr);

    QString label() const { return m_label; }
    /// The label's colour now: the role's, or the inherited text colour.
    QColor labelColor() const;
    /// The label's text size after shrinking to the width.
    double fittedTextSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Theme& m_theme;
    QColor m_dot;
    QString m_label;
    std::optional<ThemeRole> m_labelColor;
};

} // namespace korvane
