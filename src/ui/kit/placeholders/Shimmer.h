#pragma once
// A loading placeholder whose shapes are painted with a shimmer: the theme's shimmer base colour
// with a band of its highlight colour sweeping from left to right while the placeholder is shown.
// Subclasses give the shapes; the band's place is the phase (0 to 1), which screenshots freeze.
#include <QPainterPath>
#include <QWidget>

class QVariantAnimation;

namespace korvane {

class Theme;

class Shimmer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 1500;

    /// Where the band is, 0 to 1.
    double phase() const { return m_phase; }
    void setPhase(double phase);
    /// Whether the band sweeps by itself while shown (on by default).
    void setAnimated(bool animated);
    bool isAnimated() const { return m_animated; }
    bool isRunning() const;

    /// The shapes, in the widget's coordinates.
    virtual QPainterPath shapes() const = 0;

    /// Stops every shimmer under `root` with its band at `phase` (screenshots must not move).
    static void freezeAll(QWidget* root, double phase = 0.5);

protected:
    explicit Shimmer(const Theme& theme, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    const Theme& m_theme;

private:
    void updateRunning();

    QVariantAnimation* m_animation;
    double m_phase = 0;
    bool m_animated = true;
};

} // namespace korvane
