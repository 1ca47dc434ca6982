#pragma once
// A read-only gauge of five short segments lit from the left, with an optional caption: the
// shape shared by the password strength bars and the occurrence bar. Each segment is a bar 2
// high with a margin of 2 on every side; unlit segments take the theme's divider colour and the
// caption its text colour (italic, 12 px).
#include <QColor>
#include <QMargins>
#include <QWidget>

namespace korvane {

class Theme;

class SegmentBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSegments = 5;

    enum class Layout {
        Expanding, // five equal shares of the width; the caption below, right-aligned, 5 above it
        Fixed,     // segments of a fixed width; the caption after them in the row, 10 from them
    };
    struct Look {
        Layout layout = Layout::Fixed;
        int segmentWidth = 35;   // Fixed only
        bool caption = true;     // false: no caption (an empty space closes the row)
        QMargins padding;
    };

    SegmentBar(const Theme& theme, Look look, QWidget* parent = nullptr);

    /// Lights `lit` segments from the left in `color`.
    void setSegments(int lit, QColor color);
    /// False: nothing is drawn (a bar without a level).
    void setDrawn(bool drawn);
    void setCaption(const QString& caption);

    int litSegments() const { return m_drawn ? m_lit : 0; }
    QColor litColor() const { return m_color; }
    bool isDrawn() const { return m_drawn; }
    QString caption() const { return m_caption; }
    /// Where segment `i` (0 from the left) is drawn, in widget coordinates.
    QRect segmentRect(int i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont captionFont() const;
    int rowHeight() const;

    const Theme& m_theme;
    Look m_look;
    int m_lit = 0;
    QColor m_color;
    bool m_drawn = true;
    QString m_caption;
};

} // namespace korvane
