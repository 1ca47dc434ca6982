#pragma once
// The frame the desktop base view draws around the shown view, since the main window has no
// system title bar: a title bar (the product's mark, the File, Tools and Help menus, drag areas
// that move the window, the read-only badge of the older Personal space, the window buttons),
// then the content, then the status bar.
#include <QHash>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;

namespace korvane {

class Theme;

class WindowButtons;

/// An SVG resource drawn at `size` (logical pixels).
QPixmap renderSvg(const QString& resource, QSize size, qreal ratio = 1.0);

enum class FrameCommand {
    CheckForUpdates,
    Settings,
    ToggleOffline,
    Exit,
    PasswordGenerator,
    About,
    Forum,
    Blog,
    KnowledgeBase,
    ReleaseNotes,
};

/// A part of the title bar that moves the window when dragged.
class DragArea : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_manualDrag = false;
    QPoint m_grabOffset;
};

/// The product's mark of the title bar (its logo and name), a drag area that moves the window.
DragArea* makeProductMark(QWidget* parent);

class DesktopWindowFrame : public QWidget {
    Q_OBJECT
public:
    DesktopWindowFrame(QWidget* content, const Theme& theme, QWidget* parent = nullptr);

    /// The File menu's offline item reads "go online" while forced offline.
    void setForceOffline(bool forceOffline);
    void setReadOnlyBadgeVisible(bool visible);
    void setMaximized(bool maximized);

    WindowButtons* windowButtons() const { return m_buttons; }
    QMenuBar* menuBar() const { return m_menuBar; }
    QWidget* titleBar() const { return m_titleBar; }
    QWidget* content() const { return m_content; }
    QLabel* readOnlyBadge() const { return m_badge; }
    /// The menu's actions by command (tests press them).
    QAction* action(FrameCommand command) const;

Q_SIGNALS:
    void command(korvane::FrameCommand command);

private:
    QAction* addCommand(QMenu* menu, const QString& key, FrameCommand command);

    QWidget* m_titleBar;
    QMenuBar* m_menuBar;
    QLabel* m_badge;
    WindowButtons* m_buttons;
    QWidget* m_content;
    QAction* m_offlineAction = nullptr;
    QHash<int, QAction*> m_actions;
};

} // namespace korvane
