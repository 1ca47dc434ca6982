#include "state/RootState.h"

#include "platform/GlobalHotKey.h"
#include "state/AppUtils.h"
#include "state/HotKeyPreference.h"
#include "state/Services.h"
#include "state/ApplicationNotifier.h"
#include "storage/PreferenceService.h"
#include "state/ShellNavigator.h"
#include "storage/LogHelper.h"

#include <QCoreApplication>
#include <QTimer>

namespace korvane {

namespace {
constexpr int kQuickAccessView = 1;
constexpr int kPasswordGeneratorView = 2;

std::optional<QString> storedText(const PreferenceService& preferences, const QString& key)
{
    const QJsonValue value = preferences.plainValue(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
} // namespace

RootState::RootState(Services& services, Platform platform, Clock clock, QObject* parent)
    : QObject(parent), m_services(services), m_platform(std::move(platform)), m_clock(std::move(clock))
{
    if (!m_platform.exit)
        m_platform.exit = [](int code) { QCoreApplication::exit(code); };
}

LockingOptions RootState::readLockingOptions()
{
    m_lockingOptions = AppUtils::getLockingOptions(m_services.preferences());
    return *m_lockingOptions;
}

bool RootState::isLockScreenShown() const
{
    return m_services.navigator() && m_services.navigator()->isLockScreenShown();
}

void RootState::lockAndShow(LockingOptions options)
{
    options.appIsLocked = true;
    AppUtils::setLockingOptions(m_services.preferences(), options);
    m_lockingOptions = options;
    ShellNavigator* navigator = m_services.navigator();
    if (navigator && navigator->hasCurrent() && !navigator->isLockScreenShown())
        navigator->pushLockScreen({});
    Q_EMIT locked();
}

void RootState::lockApp()
{
    const LockingOptions options = readLockingOptions();
    // Without a PIN or biometric unlock the app is never locked: nothing could open it again.
    if (!options.hasUnlockMethod())
        return;
    lockAndShow(options);
}

void RootState::timerCallback()
{
    LockingOptions options = readLockingOptions();
    if (!options.lockWhenInactive)
        return;
    const qint64 now = m_clock.nowMillis();
    if (options.lockWhenInactiveTimestamp >= now || options.appIsLocked) {
        options.lockWhenInactiveTimestamp = now;
        AppUtils::setLockingOptions(m_services.preferences(), options);
        m_lockingOptions = options;
        return;
    }
    // The inactivity lock needs a way back in; options left over without one never lock.
    if (!options.hasUnlockMethod())
        return;
    lockAndShow(options);
}

QList<TrayMenuItem> RootState::trayMenuItems() const
{
    const QString description = HotKeyPreference::description(storedText(m_services.preferences(), QStringLiteral("hotKey")));
    QList<TrayMenuItem> items{
        {QStringLiteral("show_window"), QStringLiteral("Open")},
        {QStringLiteral("open_quick_access"), QStringLiteral("Open Quick access ") + description},
        {QStringLiteral("open_password_generator"), QStringLiteral("Password Generator")},
        {},
    };
    if (m_lockingOptions && m_lockingOptions->hasUnlockMethod()) {
        items.append({QStringLiteral("lock_app"), QStringLiteral("Lock")});
        items.append(TrayMenuItem{});
    }
    items.append({QStringLiteral("open_settings"), QStringLiteral("Settings")});
    items.append({QStringLiteral("exit_app"), QStringLiteral("Exit")});
    return items;
}

void RootState::onTrayIconMouseDown()
{
    if (!m_platform.window)
        return;
    if (m_platform.window->hasFocus())
        m_platform.window->hideWindow();
    else
        m_platform.window->showWindow();
}

void RootState::showViewInTray(int view)
{
    if (!m_platform.secondWindows)
        return;
    const auto ids = m_platform.secondWindows->windowIds();
    if (ids && !ids->isEmpty())
        m_platform.secondWindows->showView(ids->first(), view);
}

void RootState::openQuickAccess() { showViewInTray(kQuickAccessView); }

void RootState::onTrayMenuItemClick(const QString& key)
{
    if (key == QStringLiteral("show_window")) {
        if (m_platform.window)
            m_platform.window->showWindow();
    } else if (key == QStringLiteral("open_quick_access")) {
        showViewInTray(kQuickAccessView);
    } else if (key == QStringLiteral("open_password_generator")) {
        showViewInTray(kPasswordGeneratorView);
    } else if (key == QStringLiteral("lock_app")) {
        const LockingOptions options = readLockingOptions();
        if (options.hasUnlockMethod() && !options.appIsLocked)
            lockAndShow(options);
    } else if (key == QStringLiteral("open_settings")) {
        const LockingOptions options = readLockingOptions();
        ShellNavigator* navigator = m_services.navigator();
        if (options.appIsLocked) {
            // The lock screen stays: a new one that opens the settings after unlocking takes its
            // place only once it is up.
            if (navigator && navigator->hasCurrent())
                navigator->replaceLockScreen({false, true});
            if (m_platform.window)
                m_platform.window->showWindow();
        } else {
            if (m_platform.window)
                m_platform.window->showWindow();
            // Spaces bar: no current space, type Startup - slot (spaces bar controller).
            if (navigator && navigator->hasCurrent())
                navigator->replaceWithBaseView({ApplicationType::Settings});
        }
    } else if (key == QStringLiteral("exit_app")) {
        exitApp();
    }
}

void RootState::registerHotkeys()
{
    if (!m_platform.hotKeys)
        return;
    m_platform.hotKeys->unregisterAll();
    if (!m_services.preferences().boolOr(QStringLiteral("quickAccess")))
        return;
    const auto hotKey = HotKeyPreference::fromPreference(storedText(m_services.preferences(), QStringLiteral("hotKey")));
    if (!hotKey) {
        LogHelper::writeInLog(QStringLiteral("The stored hot key cannot be read: ") + hotKey.error().message);
        return;
    }
    const auto registered = m_platform.hotKeys->registerKey(hotKey->toSpec(), hotKey->systemScope);
    if (!registered)
        LogHelper::writeInLog(QStringLiteral("The quick-access hot key could not be registered: ") + registered.error().message);
}

void RootState::pauseLockRule()
{
    const LockingOptions options = readLockingOptions();
    if (options.hasUnlockMethod() && !options.appIsLocked && options.lockWhenPause)
        lockApp();
}

void RootState::onWindowMinimize() { pauseLockRule(); }

void RootState::onWindowEvent(const QString& name)
{
    if (name == QStringLiteral("hide"))
        pauseLockRule();
}

void RootState::onWindowClose()
{
    const bool minimizeOnClose = m_services.preferences().boolOr(QStringLiteral("minimizeOnClose"));
    if (minimizeOnClose)
        pauseLockRule();
    if (m_platform.deleteTempDownloads)
        m_platform.deleteTempDownloads();
    if (minimizeOnClose)
        return;
    exitApp();
}

void RootState::onWindowMaximize()
{
    if (m_services.navigator() && m_services.navigator()->hasCurrent())
        m_services.applicationNotifier().setWindowMaximized(true);
    m_services.preferences().setPlainValue(QStringLiteral("windowMaximized"), true);
}

void RootState::onWindowUnmaximize()
{
    if (m_services.navigator() && m_services.navigator()->hasCurrent())
        m_services.applicationNotifier().setWindowMaximized(false);
    m_services.preferences().setPlainValue(QStringLiteral("windowMaximized"), false);
}

void RootState::onWindowEnterFullScreen() { m_services.preferences().setPlainValue(QStringLiteral("windowFullScreen"), true); }

void RootState::onWindowLeaveFullScreen() { m_services.preferences().setPlainValue(QStringLiteral("windowFullScreen"), false); }

void RootState::exitApp()
{
    if (m_exiting)
        return;
    m_exiting = true;
    if (m_platform.secondWindows)
        m_platform.secondWindows->closeAll();
    const auto exit = m_platform.exit;
    QTimer::singleShot(kExitDelayMs, this, [exit] { exit(0); });
}

void RootState::openSettingsPage()
{
    // Spaces bar: no current space, type Startup - slot (spaces bar controller).
    if (m_services.navigator() && m_services.navigator()->hasCurrent())
        m_services.navigator()->replaceWithBaseView({ApplicationType::Settings});
}

void RootState::minimizeButton()
{
    if (m_platform.window)
        m_platform.window->minimizeWindow();
    pauseLockRule();
}

void RootState::maximizeButton()
{
    if (m_platform.window)
        m_platform.window->maximizeWindow();
    onWindowMaximize();
}

void RootState::restoreButton()
{
    if (m_platform.window)
        m_platform.window->unmaximizeWindow();
    onWindowUnmaximize();
}

void RootState::closeButton()
{
    if (m_services.preferences().boolOr(QStringLiteral("minimizeOnClose"))) {
        if (m_platform.window)
            m_platform.window->hideWindow();
        onWindowMinimize();
        return;
    }
    exitApp();
}

} // namespace korvane
