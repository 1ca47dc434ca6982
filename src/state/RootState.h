#pragma once
// The root of the main window's run: locking on demand and by inactivity, the tray icon's menu
// and clicks, the system-wide hot key and the main window's events (minimise, hide, close,
// maximise, full screen). Every operation reads what it needs from the stored options itself, so
// the window buttons, the tray window and the timers can all run them; the screen is reached only
// through the registry's navigator.
#include "core/Clock.h"
#include "platform/TrayIcon.h"
#include "state/LockingOptions.h"

#include <QObject>
#include <functional>
#include <optional>

namespace korvane {

class Services;
struct GlobalHotKeySpec;

/// The main window, as the root sees it.
class ShellWindow {
public:
    virtual ~ShellWindow() = default;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual bool hasFocus() const = 0;
    virtual void minimizeWindow() = 0;
    virtual void maximizeWindow() = 0;
    virtual void unmaximizeWindow() = 0;
};

/// The second windows (the tray window's process).
class SecondWindows {
public:
    virtual ~SecondWindows() = default;
    /// The ids of the second windows; none when they cannot be listed.
    virtual std::optional<QList<int>> windowIds() const = 0;
    /// Asks a second window to show a view (errors are ignored).
    virtual void showView(int windowId, int view) = 0;
    /// Closes every second window (errors are ignored).
    virtual void closeAll() = 0;
};

/// The system-wide hot key facility.
class HotKeys {
public:
    virtual ~HotKeys() = default;
    virtual void unregisterAll() = 0;
    virtual Result<void> registerKey(const GlobalHotKeySpec& key, bool systemWide) = 0;
};

class RootState : public QObject {
    Q_OBJECT
public:
    static constexpr int kExitDelayMs = 250;

    struct Platform {
        ShellWindow* window = nullptr;
        SecondWindows* secondWindows = nullptr;
        HotKeys* hotKeys = nullptr;
        /// Ends the process with the code (QCoreApplication::exit by default).
        std::function<void(int)> exit;
        /// Deletes the downloads "Temp" folder (the file service); nothing until it is set.
        std::function<void()> deleteTempDownloads;
    };

    RootState(Services& services, Platform platform, Clock clock = {}, QObject* parent = nullptr);

    // --- Locking ------------------------------------------------------------------------------
    /// Locks on demand (Ctrl+L, the window events): only when a PIN or biometric unlock exists.
    void lockApp();
    /// The lock check at the end of an inactivity period (also run by the lock timers).
    void timerCallback();
    /// The locking options as read by the last operation (none before the first read).
    const std::optional<LockingOptions>& lockingOptions() const { return m_lockingOptions; }
    LockingOptions readLockingOptions();

    // --- Tray ---------------------------------------------------------------------------------
    /// The menu as built from the options read so far.
    QList<TrayMenuItem> trayMenuItems() const;
    void onTrayIconMouseDown();
    void onTrayMenuItemClick(const QString& key);

    // --- Hot key ------------------------------------------------------------------------------
    /// Unregisters every hot key and registers the stored one unless quick access is off. The
    /// reason of a failure goes to the log; the rest works without the hot key.
    void registerHotkeys();
    /// The hot key's action: the tray window shows its quick-access list.
    void openQuickAccess();

    // --- Window events ------------------------------------------------------------------------
    void onWindowMinimize();
    void onWindowEvent(const QString& name);
    void onWindowClose();
    void onWindowMaximize();
    void onWindowUnmaximize();
    void onWindowEnterFullScreen();
    void onWindowLeaveFullScreen();

    // --- Frame commands -----------------------------------------------------------------------
    /// Closes every second window, waits 250 ms, exits with code 0.
    void exitApp();
    /// The settings page replaces the current page.
    void openSettingsPage();
    void minimizeButton();
    void maximizeButton();
    void restoreButton();
    void closeButton();

    /// Whether a lock is on screen (the lock screen page).
    bool isLockScreenShown() const;

Q_SIGNALS:
    void locked();

private:
    void lockAndShow(LockingOptions options);
    void pauseLockRule();
    void showViewInTray(int view);

    Services& m_services;
    Platform m_platform;
    Clock m_clock;
    std::optional<LockingOptions> m_lockingOptions;
    bool m_exiting = false;
};

} // namespace korvane
