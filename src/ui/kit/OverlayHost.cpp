#include "ui/kit/OverlayHost.h"

#include "state/PausableTimer.h"
#include "state/Services.h"
#include "state/ShellNavigator.h"
#include "state/Theme.h"
#include "ui/kit/BusyOverlay.h"
#include "ui/kit/Navigator.h"
#include "ui/kit/ToastLayer.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace korvane {

namespace {
// The type sizes of the overlays' own texts. The program's style sheet sets one size for every
// widget, which wins over fonts set in code, so the layers carry these few rules themselves.
const QString kLayerSheet = QStringLiteral(
    "#DialogTitle { font-size: 18px; font-weight: 600; }\n"
    "#SheetTitle { font-size: 17px; font-weight: 600; }\n"
    "#TipMessage { font-size: 14px; }\n"
    "#ToastTitle { font-weight: 600; }\n"
    "QPushButton#DialogAction { font-weight: 600; }\n");
} // namespace

OverlayHost::OverlayHost(QWidget* window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("OverlayHost"));
    window->installEventFilter(this);
}

OverlayHost::~OverlayHost() = default;

OverlayHost* OverlayHost::of(QWidget* widget)
{
    if (!widget)
        return nullptr;
    QWidget* window = widget->window();
    if (auto* host = window->findChild<OverlayHost*>(QStringLiteral("OverlayHost"), Qt::FindDirectChildrenOnly))
        return host;
    return new OverlayHost(window);
}

OverlayHost* OverlayHost::install(QWidget* window, Services& services)
{
    OverlayHost* host = of(window);
    host->bind(services);
    return host;
}

OverlayHost* OverlayHost::ofMain(Services& services)
{
    auto* window = dynamic_cast<QWidget*>(services.navigator());
    return window ? of(window) : nullptr;
}

void OverlayHost::bind(Services& services)
{
    if (m_services == &services)
        return;
    m_services = &services;
    connect(&services.theme(), &Theme::changed, this, [this] {
        for (const Layer& layer : std::as_const(m_layers))
            if (layer.widget)
                layer.widget->update();
        Q_EMIT themeChanged();
    });
}

Clock OverlayHost::clock() const
{
    return m_services ? m_services->clock() : Clock{};
}

ThemeTokens OverlayHost::tokens() const
{
    if (m_services)
        return m_services->theme().tokens();
    return tokensOf(nullptr);
}

ThemeTokens OverlayHost::tokensOf(const OverlayHost* host)
{
    if (host)
        return host->tokens();
    // No registry: follow the application's palette, which the theme sets from the same tokens.
    const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
    return dark ? ThemeTokens::darkSet() : ThemeTokens::lightSet();
}

PausableTimer* OverlayHost::lockTimer() const
{
    return m_services ? &m_services->lockingTimer() : nullptr;
}

Navigator* OverlayHost::navigator()
{
    if (!m_navigator) {
        m_navigator = m_window->findChild<Navigator*>();
        if (m_navigator)
            connect(m_navigator, &Navigator::topChanged, this, &OverlayHost::updateVisibility);
    }
    return m_navigator;
}

QWidget* OverlayHost::pageHolding(QWidget* widget)
{
    Navigator* nav = navigator();
    if (!nav)
        return nullptr;
    const QList<QWidget*> pages = nav->pages();
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (pages.contains(w))
            return w;
    return nav->top();
}

void OverlayHost::addLayer(QWidget* layer, Rank rank, bool coverWindow, QWidget* over, std::function<void()> pageGone)
{
    Layer entry{layer, rank, m_nextOrder++, coverWindow, over != nullptr, nullptr, false};
    if (over) {
        entry.page = pageHolding(over);
        // The page or the widget going away closes the layer, once the event loop is free, so the
        // closing never runs inside a destructor.
        auto fired = std::make_shared<bool>(false);
        auto gone = [layer = QPointer<QWidget>(layer), pageGone, fired] {
            if (*fired || !layer)
                return;
            *fired = true;
            QMetaObject::invokeMethod(
                layer, [layer, pageGone] { if (layer && pageGone) pageGone(); }, Qt::QueuedConnection);
        };
        connect(over, &QObject::destroyed, layer, gone);
        if (entry.page && entry.page != over)
            connect(entry.page, &QObject::destroyed, layer, gone);
    }
    connect(layer, &QObject::destroyed, this, &OverlayHost::forget);
    layer->setStyleSheet(kLayerSheet);
    if (coverWindow)
        layer->setGeometry(m_window->rect());
    m_layers.append(entry);
    restack();
    updateVisibility();
}

void OverlayHost::setLayerWanted(QWidget* layer, bool wanted)
{
    for (Layer& entry : m_layers) {
        if (entry.widget == layer) {
            entry.wanted = wanted;
            if (wanted)
                restack();
            updateVisibility();
            return;
        }
    }
}

QList<QWidget*> OverlayHost::layers() const
{
    QList<Layer> sorted = m_layers;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Layer& a, const Layer& b) {
        return a.rank != b.rank ? int(a.rank) < int(b.rank) : a.order < b.order;
    });
    QList<QWidget*> result;
    for (const Layer& layer : std::as_const(sorted))
        if (layer.widget)
            result.append(layer.widget);
    return result;
}

void OverlayHost::restack()
{
    for (QWidget* layer : layers())
        layer->raise();
}

void OverlayHost::updateVisibility()
{
    Navigator* nav = m_navigator;
    QWidget* top = nav ? nav->top() : nullptr;
    for (const Layer& layer : std::as_const(m_layers)) {
        if (!layer.widget)
            continue;
        const bool onTop = !layer.anchored || !layer.page || layer.page == top;
        const bool show = layer.wanted && onTop;
        if (show != layer.widget->isVisibleTo(m_window))
            layer.widget->setVisible(show);
    }
}

void OverlayHost::forget(QObject* widget)
{
    m_layers.removeIf([widget](const Layer& layer) { return layer.widget == nullptr || layer.widget == widget; });
}

ToastLayer& OverlayHost::toasts()
{
    if (!m_toasts) {
        m_toasts = new ToastLayer(*this);
        addLayer(m_toasts, Rank::Toast, false);
    }
    return *m_toasts;
}

BusyOverlay& OverlayHost::busy()
{
    if (!m_busy) {
        m_busy = new BusyOverlay(*this);
        addLayer(m_busy, Rank::Busy, true);
    }
    return *m_busy;
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        for (const Layer& layer : std::as_const(m_layers))
            if (layer.widget && layer.cover)
                layer.widget->setGeometry(m_window->rect());
        Q_EMIT geometryChanged();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korvane
