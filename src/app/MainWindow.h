#pragma once
// The main window: frameless in the desktop layout (the base view draws its own title bar), a
// plain phone-sized window in the phone layout. Its page stack is the registry's navigator: base
// views and lock screens are pages on it. Ctrl+L locks; mouse movement and presses feed the
// inactivity session; the window's own state changes become the root's window events.
#include "state/RootState.h"
#include "state/ShellNavigator.h"
#include "ui/ViewFactory.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace korvane {

class Navigator;
class Services;
class DesktopBaseView;

class MainWindow : public QWidget, public ShellNavigator, public ShellWindow {
    Q_OBJECT
public:
    static constexpr QSize kMinimumSize{1080, 850};

    MainWindow(Services& services, LayoutKind layout, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The root that answers the window's events and commands.
    void setRoot(RootState* root) { m_root = root; }
    Navigator* pageStack() const { return m_navigator; }
    LayoutKind layout() const { return m_layout; }
    /// The base view currently under any lock screen.
    QWidget* currentBaseView() const;

    // ShellNavigator
    bool hasCurrent() const override;
    void pushLockScreen(LockScreenFlags flags) override;
    void replaceLockScreen(LockScreenFlags flags) override;
    bool isLockScreenShown() const override;
    std::optional<ApplicationType> currentBaseViewType() const override;
    void replaceWithBaseView(const BaseViewRequest& request) override;
    void pushBaseView(const BaseViewRequest& request) override;
    bool popTop() override;

    // ShellWindow
    void showWindow() override;
    void hideWindow() override;
    bool hasFocus() const override;
    void minimizeWindow() override;
    void maximizeWindow() override;
    void unmaximizeWindow() override;

    /// Asks the update feed. In the foreground every outcome is shown; in the background only an
    /// offer is, and the rest goes to the log.
    QCoro::Task<void> checkForUpdates(bool foreground);

    /// The lock screen's flags when the top page is one.
    std::optional<LockScreenFlags> topLockScreenFlags() const;

Q_SIGNALS:
    void baseViewShown(QWidget* view);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeBaseView(const BaseViewRequest& request);
    QWidget* makeLockScreen(LockScreenFlags flags);
    void onFrameCommand(int command);
    void toggleForceOffline();

    Services& m_services;
    LayoutKind m_layout;
    Navigator* m_navigator;
    QPointer<RootState> m_root;
    bool m_wasMaximized = false;
    bool m_wasFullScreen = false;
};

} // namespace korvane
