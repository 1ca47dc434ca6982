#pragma once
// What is drawn over a window's pages lives in one host per window: dialogs, side drawers and
// bottom sheets (each over its barrier), tip bubbles, transient messages and the busy indicator.
// They are child widgets of the window, not windows of their own, so a picture of the window shows
// them. Layers are stacked by rank (tips, then dialogs, then messages, then the busy indicator),
// later ones above earlier ones of the same rank.
//
// A layer opened over a page of the window's navigator shows only while that page is on top: a
// lock screen pushed above it hides it until the lock screen goes. When the page leaves the
// navigator, the layer is told to go too.
#include "core/Clock.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace korvane {

class BusyOverlay;
class Navigator;
class PausableTimer;
class Services;
class ToastLayer;
struct ThemeTokens;

class OverlayHost : public QObject {
    Q_OBJECT
public:
    enum class Rank { Tip = 10, Route = 20, Toast = 30, Busy = 40 };

    /// The host of the widget's window, made on first use; null for a null widget.
    static OverlayHost* of(QWidget* widget);
    /// The host of `window` bound to the registry: its clock, theme, lock timer and app model. The
    /// main window does this when it is made; a host made by of() alone uses the system clock, the
    /// look of the application's palette and no lock timer.
    static OverlayHost* install(QWidget* window, Services& services);
    /// The main window's host, reached through the registry's navigator; null while no window is up.
    static OverlayHost* ofMain(Services& services);

    ~OverlayHost() override;

    QWidget* window() const { return m_window; }
    Services* services() const { return m_services; }
    Clock clock() const;
    /// The look in use now.
    ThemeTokens tokens() const;
    /// The look of `host`, or the application palette's when there is none.
    static ThemeTokens tokensOf(const OverlayHost* host);
    /// The registry's lock timer; null when the host is not bound to a registry.
    PausableTimer* lockTimer() const;

    /// Puts `layer` (a child of the window) over the window at `rank`, hidden until it is wanted
    /// (setLayerWanted). With `coverWindow` the
    /// host keeps the layer's geometry equal to the window's; otherwise the layer places itself
    /// on geometryChanged(). With `over`, the layer belongs to the navigator page holding that
    /// widget (the page on top when the widget is outside the navigator): it is hidden while
    /// another page is above, and `pageGone` runs (once the event loop is free) when the page or
    /// `over` itself is gone. Without `over` it shows whatever the page.
    void addLayer(QWidget* layer, Rank rank, bool coverWindow, QWidget* over = nullptr, std::function<void()> pageGone = {});
    /// Whether the layer wants to be seen; it shows when it does and its page is on top.
    void setLayerWanted(QWidget* layer, bool wanted);
    /// Layers in stacking order, bottom first (tests look at them).
    QList<QWidget*> layers() const;

    ToastLayer& toasts();
    BusyOverlay& busy();

Q_SIGNALS:
    /// The window changed size: layers that place themselves do it again.
    void geometryChanged();
    /// The look changed: layers repaint.
    void themeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Layer {
        QPointer<QWidget> widget;
        Rank rank;
        quint64 order;
        bool cover;
        bool anchored;
        QPointer<QWidget> page;
        bool wanted;
    };

    explicit OverlayHost(QWidget* window);
    void bind(Services& services);
    Navigator* navigator();
    QWidget* pageHolding(QWidget* widget);
    void restack();
    void updateVisibility();
    void forget(QObject* widget);

    QWidget* m_window;
    Services* m_services = nullptr;
    QPointer<Navigator> m_navigator;
    QList<Layer> m_layers;
    quint64 m_nextOrder = 0;
    ToastLayer* m_toasts = nullptr;
    BusyOverlay* m_busy = nullptr;
};

} // namespace korvane
