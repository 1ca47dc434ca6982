#pragma once
// The user-inactivity session: while listening, the session runs out after its duration unless
// a pointer press restarts it (at most once a second). Time comes from the injected clock; the
// timer only wakes the watcher up, and the watcher decides from the clock whether the time is
// over, so tests move a fake clock and call poll() instead of waiting.
#include "core/Clock.h"

#include <QObject>
#include <QTimer>

namespace korvane {

class InactivityWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kActivityDebounceMs = 1000;

    explicit InactivityWatcher(Clock clock = {}, QObject* parent = nullptr);
    ~InactivityWatcher() override;

    void setDuration(qint64 milliseconds);
    qint64 duration() const { return m_durationMs; }

    /// Starts listening and (re)starts the session.
    void start();
    /// Cancels the session and stops listening.
    void stop();
    bool isListening() const { return m_listening; }
    /// A pointer press: restarts a running session, at most once per debounce period.
    void pointerPressed();
    /// Checks the clock now (the timer calls it; tests call it after moving the clock).
    void poll();
    qint64 deadline() const { return m_deadline; }

    /// Watches pointer presses over the whole application.
    void watchApplication();

Q_SIGNALS:
    void timedOut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arm();

    Clock m_clock;
    QTimer m_timer;
    qint64 m_durationMs = 30000;
    qint64 m_deadline = 0;
    qint64 m_lastRestart = 0;
    bool m_listening = false;
    bool m_watching = false;
};

} // namespace korvane
