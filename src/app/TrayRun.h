#pragma once
// The run of the tray quick-access window: a second process of this executable, started by the
// main window with the arguments "multi_window", the window id and a JSON object. It talks to the
// main window only over the window channel, and leaves when the main window goes.
#include <QJsonValue>
#include <QStringList>
#include <QWidget>

class QStackedWidget;

namespace korvane {

class Services;
class Theme;
class WindowChannel;

/// The hidden, frameless window that the hot key and the tray menu show.
class TrayWindow : public QWidget {
    Q_OBJECT
public:
    static QString title() { return QStringLiteral("Korvane sub window"); }
    explicit TrayWindow(Services& services, QWidget* parent = nullptr);
    /// Shows the view for the number (2 the password generator, else the quick-access list, the
    /// lock screen instead while the app is locked) and brings the window up; 0 does nothing.
    void showView(int view, bool appLocked);
    int currentView() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Services& m_services;
    QStackedWidget* m_views;
};

/// The tray window's answer to the main window's "setThemeMode": the mode's stored form (0 light,
/// 1 dark, 2 the system's) is applied; anything else changes nothing and answers false.
bool applyThemeMode(Theme& theme, const QJsonValue& mode);

/// True when the arguments start a tray window's run.
bool isTrayRun(const QStringList& arguments);
/// The tray window's run, inside a running QApplication; returns the exit code.
int runTrayWindow(const QStringList& arguments);

} // namespace korvane
