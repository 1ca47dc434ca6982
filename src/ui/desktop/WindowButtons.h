#pragma once
// The main window's own minimise, maximise or restore, and close buttons (the window has no
// system title bar). Minimise, maximise and restore share one colour set; close has its own
// (red under the mouse). Restore shows while the window is maximised.
#include <QAbstractButton>
#include <QWidget>

namespace korvane {

class Theme;

class WindowButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { Minimize, Maximize, Restore, Close };
    WindowButton(Glyph glyph, const Theme& theme, QWidget* parent = nullptr);
    Glyph glyph() const { return m_glyph; }
    void setGlyph(Glyph glyph);
    QSize sizeHint() const override { return {46, 40}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    Glyph m_glyph;
    const Theme& m_theme;
};

class WindowButtons : public QWidget {
    Q_OBJECT
public:
    explicit WindowButtons(const Theme& theme, QWidget* parent = nullptr);
    /// Shows restore instead of maximise.
    void setMaximized(bool maximized);
    bool showsRestore() const;

    WindowButton* minimizeButton() const { return m_minimize; }
    WindowButton* maximizeButton() const { return m_maximize; }
    WindowButton* closeButton() const { return m_close; }

Q_SIGNALS:
    void minimizeClicked();
    void maximizeClicked();
    void restoreClicked();
    void closeClicked();

private:
    WindowButton* m_minimize;
    WindowButton* m_maximize;
    WindowButton* m_close;
};

} // namespace korvane
