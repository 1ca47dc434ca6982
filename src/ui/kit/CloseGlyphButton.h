#pragma once
// The close control of messages, forms and sheets: the icon font's close glyph (U+E93E) when the
// font is installed, else a drawn cross of the same size, in the given colour.
#include <QAbstractButton>
#include <QColor>

namespace korvane {

class CloseGlyphButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr char16_t kGlyph = 0xE93E;

    /// `glyphSize`: the glyph's size; the button is twice as large (its pressed circle).
    explicit CloseGlyphButton(int glyphSize = 20, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_glyphSize;
    QColor m_color;
    bool m_hover = false;
};

} // namespace korvane
