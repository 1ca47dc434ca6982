#pragma once
// The main window's side of the tray window: the tray window runs as a second process of this
// executable ("multi_window" arguments). This object starts it, hands it the channel's socket
// (in its environment) and the run's secret (on its standard input, never on its command line),
// and calls it over the channel.
#include "platform/WindowChannel.h"
#include "state/RootState.h"
#include "state/Theme.h"

#include <QPointer>
#include <QProcess>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace korvane {

class TrayWindowProcess : public QObject, public SecondWindows {
    Q_OBJECT
public:
    static constexpr int kWindowId = 1;
    static QString socketEnvironmentVariable() { return QStringLiteral("KORVANE_WINDOW_CHANNEL"); }

    /// `folder`: the private runtime folder when empty.
    explicit TrayWindowProcess(QString folder = {}, QObject* parent = nullptr);
    ~TrayWindowProcess() override;

    /// How long the process may take to start.
    static constexpr std::chrono::milliseconds kStartTimeout{10000};

    /// Answers the tray window's calls.
    void setHandler(WindowChannel::Handler handler);
    /// Starts the tray window's process once; later calls (while it runs) do nothing. Awaits the
    /// process's start on the loop, never blocking it. Fails when the channel cannot listen or the
    /// process cannot start; a later call then tries again.
    QCoro::Task<Result<void>> start(QString program = {});
    bool isConnected() const;

    /// Tells the tray window to take the theme mode (nothing while it is not connected).
    void setThemeMode(korvane::ThemeMode mode);

    // SecondWindows
    std::optional<QList<int>> windowIds() const override;
    void showView(int windowId, int view) override;
    void closeAll() override;

Q_SIGNALS:
    void connected();

private:
    WindowChannelServer m_server;
    void release(QProcess* process);

    QPointer<QProcess> m_process;
    bool m_listening = false;
    WindowChannel::Handler m_handler;
};

} // namespace korvane
