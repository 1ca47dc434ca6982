#include "app/MainWindow.h"

#include "app/AboutDialog.h"
#include "app/HelpLinks.h"
#include "core/AppLocalizations.h"
#include "state/AppUtils.h"
#include "state/Services.h"
#include "net/UpdateChecker.h"
#include "services/OfflineNotifier.h"
#include "services/UsageEventQueue.h"
#include "state/ApplicationNotifier.h"
#include "state/SessionManagerNotifier.h"
#include "storage/LogHelper.h"
#include "platform/ConnectivityService.h"
#include "ui/desktop/DesktopBaseView.h"
#include "ui/kit/Dialogs.h"
#include "ui/kit/Navigator.h"
#include "ui/kit/OverlayHost.h"
#include "ui/phone/MobileBaseView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShortcut>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWindow>

namespace korvane {

namespace {
const char* kLockFlagsProperty = "korvaneLockScreen";

} // namespace

MainWindow::MainWindow(Services& services, LayoutKind layout, QWidget* parent)
    : QWidget(parent), m_services(services), m_layout(layout), m_navigator(new Navigator(this))
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Korvane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_navigator);
    if (layout == LayoutKind::Desktop) {
        setWindowFlag(Qt::FramelessWindowHint);
        setMinimumSize(kMinimumSize);
    } else {
        resize(420, 860);
    }
    services.setNavigator(this);
    // Dialogs, messages and the busy indicator are drawn in this window, on the registry's clock,
    // theme and lock timer.
    OverlayHost::install(this, services);
    // Mouse movement anywhere over the window's surface feeds the inactivity session.
    qApp->installEventFilter(this);

    // Ctrl+L anywhere in the window locks (key repeats count).
    auto* lock = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    lock->setContext(Qt::WindowShortcut);
    lock->setAutoRepeat(true);
    connect(lock, &QShortcut::activated, this, [this] {
        if (m_root)
            m_root->lockApp();
    });
}

MainWindow::~MainWindow()
{
    if (m_services.navigator() == this)
        m_services.setNavigator(nullptr);
}

QWidget* MainWindow::makeBaseView(const BaseViewRequest& request)
{
    if (m_layout == LayoutKind::Phone)
        return new MobileBaseView(m_services, request);
    auto* view = new DesktopBaseView(m_services, request);
    connect(view, &DesktopBaseView::frameCommand, this, [this](FrameCommand command) { onFrameCommand(int(command)); });
    connect(view, &DesktopBaseView::minimizeClicked, this, [this] {
        if (m_root)
            m_root->minimizeButton();
    });
    connect(view, &DesktopBaseView::maximizeClicked, this, [this] {
        if (m_root)
            m_root->maximizeButton();
    });
    connect(view, &DesktopBaseView::restoreClicked, this, [this] {
        if (m_root)
            m_root->restoreButton();
    });
    connect(view, &DesktopBaseView::closeClicked, this, [this] {
        if (m_root)
            m_root->closeButton();
    });
    return view;
}

QWidget* MainWindow::makeLockScreen(LockScreenFlags flags)
{
    ViewContext context{&m_services, m_layout, {}, flags};
    QWidget* page = ViewFactory::create(ViewKind::LockScreen, context);
    page->setProperty(kLockFlagsProperty, QVariantList{flags.inTrayWindow, flags.openSettingsAfterUnlock});
    return page;
}

std::optional<LockScreenFlags> MainWindow::topLockScreenFlags() const
{
    QWidget* top = m_navigator->top();
    if (!top)
        return std::nullopt;
    const QVariant flags = top->property(kLockFlagsProperty);
    if (!flags.isValid())
        return std::nullopt;
    const QVariantList list = flags.toList();
    return LockScreenFlags{list.value(0).toBool(), list.value(1).toBool()};
}

QWidget* MainWindow::currentBaseView() const
{
    const QList<QWidget*> pages = m_navigator->pages();
    for (auto it = pages.crbegin(); it != pages.crend(); ++it)
        if (!(*it)->property(kLockFlagsProperty).isValid())
            return *it;
    return nullptr;
}

bool MainWindow::hasCurrent() const { return m_navigator->depth() > 0; }

void MainWindow::pushLockScreen(LockScreenFlags flags)
{
    m_services.applicationNotifier().resetCompleter();
    m_navigator->push(makeLockScreen(flags), Navigator::Transition::Fade);
}

void MainWindow::replaceLockScreen(LockScreenFlags flags)
{
    // The new lock screen goes up first; only then are the old ones taken from below it.
    QList<QWidget*> oldLocks;
    for (QWidget* page : m_navigator->pages())
        if (page->property(kLockFlagsProperty).isValid())
            oldLocks.append(page);
    m_services.applicationNotifier().resetCompleter();
    m_navigator->push(makeLockScreen(flags), Navigator::Transition::None);
    for (QWidget* old : oldLocks) {
        old->setProperty(kLockFlagsProperty, QVariant());
        m_navigator->remove(old);
    }
}

bool MainWindow::isLockScreenShown() const
{
    for (QWidget* page : m_navigator->pages())
        if (page->property(kLockFlagsProperty).isValid())
            return true;
    return false;
}

std::optional<ApplicationType> MainWindow::currentBaseViewType() const
{
    QWidget* base = currentBaseView();
    if (auto* desktop = qobject_cast<DesktopBaseView*>(base))
        return desktop->applicationType();
    if (auto* phone = qobject_cast<MobileBaseView*>(base))
        return phone->request().applicationType;
    return std::nullopt;
}

void MainWindow::replaceWithBaseView(const BaseViewRequest& request)
{
    QWidget* view = makeBaseView(request);
    QWidget* base = currentBaseView();
    // A lock screen above the base view stays: only an unlock takes it away.
    if (base && base != m_navigator->top())
        m_navigator->replacePage(base, view);
    else
        m_navigator->replace(view, Navigator::Transition::None);
    Q_EMIT baseViewShown(view);
}

void MainWindow::pushBaseView(const BaseViewRequest& request)
{
    QWidget* view = makeBaseView(request);
    m_navigator->push(view, Navigator::Transition::Fade);
    Q_EMIT baseViewShown(view);
}

bool MainWindow::popTop() { return m_navigator->pop(); }

void MainWindow::toggleForceOffline()
{
    // Without any connection there is nothing to go online to: the mode stays.
    if (!m_services.connectivity().hasConnectivity())
        return;
    OfflineNotifier* offline = &m_services.offlineNotifier();
    const bool forced = !offline->forceOffline();
    auto run = [](OfflineNotifier* offline, UsageEventQueue* usage, bool forced) -> QCoro::Task<void> {
        co_await offline->setForceOffline(forced);
        offline->reloadOffline();
        if (forced)
            usage->writeFeatureEvent(FeatureEventType::OfflineMode, QStringLiteral("OfflineFeatureType.ForceOfflineMode"));
    };
    run(offline, &m_services.usageEvents(), forced);
}

void MainWindow::showWindow()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::hideWindow() { hide(); }

bool MainWindow::hasFocus() const { return isActiveWindow(); }

void MainWindow::minimizeWindow() { showMinimized(); }

void MainWindow::maximizeWindow() { showMaximized(); }

void MainWindow::unmaximizeWindow() { showNormal(); }

QCoro::Task<void> MainWindow::checkForUpdates(bool foreground)
{
    QPointer<MainWindow> self(this);
    const QString title = tr_(QStringLiteral("butCheckForUpdates"));
    const UpdateChecker& checker = m_services.updateChecker();
    if (!checker.isConfigured()) {
        LogHelper::writeInLog(QStringLiteral("No update feed is configured; updates are not checked."));
        if (foreground)
            co_await Dialogs::showOkDialog(this, title, tr_(QStringLiteral("lblUpdatesNotConfigured")));
        co_return;
    }
    const auto outcome = co_await checker.check();
    if (!self)
        co_return;
    QString message;
    if (!outcome) {
        LogHelper::writeInLog(outcome.error().message);
        message = tr_(QStringLiteral("lblUpdateCheckFailed"));
    } else if (*outcome) {
        const UpdateOffer& offer = **outcome;
        LogHelper::writeInLog(QStringLiteral("Korvane %1 is offered by the update feed").arg(offer.versionText));
        message = tr_(QStringLiteral("lblUpdateAvailable"), {offer.versionText, offer.download.toString()});
    } else {
        message = tr_(QStringLiteral("lblUpToDate"));
    }
    if (foreground || (outcome && *outcome))
        co_await Dialogs::showOkDialog(this, title, message);
}

void MainWindow::onFrameCommand(int value)
{
    const auto command = FrameCommand(value);
    switch (command) {
    case FrameCommand::CheckForUpdates:
        checkForUpdates(true);
        break;
    case FrameCommand::Settings:
        if (m_root)
            m_root->openSettingsPage();
        break;
    case FrameCommand::ToggleOffline:
        toggleForceOffline();
        break;
    case FrameCommand::Exit:
        if (m_root)
            m_root->exitApp();
        break;
    case FrameCommand::PasswordGenerator: {
        ViewContext context{&m_services, m_layout, {}, {}};
        Dialogs::FormOptions options;
        options.size = QSize(1080, 705);
        Dialogs::showForm(this, tr_(QStringLiteral("lblPasswordGenerator")), ViewFactory::create(ViewKind::PasswordGenerator, context),
                          options);
        break;
    }
    case FrameCommand::About:
        showAboutDialog(this, m_services.env());
        break;
    case FrameCommand::Forum:
    case FrameCommand::Blog:
    case FrameCommand::KnowledgeBase:
    case FrameCommand::ReleaseNotes:
        AppUtils::openUrl(helpPageUrl(m_services.env(), command));
        break;
    }
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_root)
        return;
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMinimized) {
        m_root->onWindowMinimize();
        return;
    }
    const bool maximized = state & Qt::WindowMaximized;
    if (maximized != m_wasMaximized) {
        m_wasMaximized = maximized;
        if (maximized)
            m_root->onWindowMaximize();
        else
            m_root->onWindowUnmaximize();
    }
    const bool fullScreen = state & Qt::WindowFullScreen;
    if (fullScreen != m_wasFullScreen) {
        m_wasFullScreen = fullScreen;
        if (fullScreen)
            m_root->onWindowEnterFullScreen();
        else
            m_root->onWindowLeaveFullScreen();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The window manager's close: the root decides (hide to the tray, or exit).
    event->ignore();
    if (m_root)
        m_root->onWindowClose();
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_root && !isMinimized())
        m_root->onWindowEvent(QStringLiteral("hide"));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && watched->isWindowType() && watched == windowHandle())
        m_services.sessionManager().handleMouseMovement();
    return QWidget::eventFilter(watched, event);
}

} // namespace korvane
