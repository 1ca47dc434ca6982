#pragma once
// The main window's run: the registry, the window, the root, the tray icon, the hot key and the
// tray window, put together in the order of the start-up. Tests build one in-process.
#include "core/Clock.h"
#include "state/LockingOptions.h"
#include "ui/ViewFactory.h"

#include <QObject>
#include <memory>
#include <qcoro/qcorotask.h>

namespace korvane {

class AppHotKeys;
class ShellSelectionPorts;
class SpaceSelection;
class MainWindow;
class RootState;
class Services;
class TrayIcon;
class TrayWindowProcess;

struct ShellOptions {
    LayoutKind layout = LayoutKind::Desktop;
    QString folder;              // the stores' folder (the application support folder when empty)
    Clock clock;
    bool startTrayWindow = true; // the tray window's process
    bool registerUrlScheme = true;
};

class AppShell : public QObject {
    Q_OBJECT
public:
    explicit AppShell(ShellOptions options = {}, QObject* parent = nullptr);
    ~AppShell() override;

    /// Runs the start-up up to the shown window; the steps that follow the UI run on the loop.
    /// The keyring is read first, awaited on the loop: without a keyring (or when it has
    /// answered already) the window is shown before start() returns, otherwise once it answers.
    void start();

    Services& services() { return *m_services; }
    MainWindow& window() { return *m_window; }
    RootState& root() { return *m_root; }
    TrayIcon& trayIcon() { return *m_trayIcon; }
    TrayWindowProcess& trayWindow() { return *m_trayWindow; }
    /// The locking options as start-up left them.
    const LockingOptions& startLockingOptions() const { return m_startLocking; }
    ApplicationType firstView() const { return m_firstView; }

    /// Brings the window to the front (a second start of the program asks for it).
    void bringToFront();

Q_SIGNALS:
    /// The steps after the UI (keys, migration, tray window) are done.
    void afterUiDone();

private:
    QCoro::Task<void> startAfterKeyring(QString folder);
    void startWithStores();
    QCoro::Task<void> afterUi();
    void installTrayCallHandler();

    ShellOptions m_options;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<RootState> m_root;
    std::unique_ptr<TrayIcon> m_trayIcon;
    std::unique_ptr<TrayWindowProcess> m_trayWindow;
    std::unique_ptr<AppHotKeys> m_hotKeys;
    std::unique_ptr<ShellSelectionPorts> m_selectionPorts;
    std::unique_ptr<SpaceSelection> m_selection;
    LockingOptions m_startLocking;
    ApplicationType m_firstView = ApplicationType::Startup;
};

} // namespace korvane
