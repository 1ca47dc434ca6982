#pragma once
// A one-shot timer that can be paused and resumed: the shared 30-second app-lock timer, paused
// while a busy indicator shows (a long operation is not inactivity) and started again after.
// A timer made and never started counts as paused, so the first resume starts it for its whole
// duration; an expired or cancelled timer is neither running nor paused until started again.
#include "core/Clock.h"

#include <QTimer>
#include <functional>

namespace korvane {

class PausableTimer {
public:
    /// `onExpired` runs when the time is up.
    PausableTimer(qint64 durationMs, std::function<void()> onExpired, Clock clock = {});
    PausableTimer(const PausableTimer&) = delete;
    PausableTimer& operator=(const PausableTimer&) = delete;

    /// (Re)starts the full duration.
    void start();
    /// Stops counting and keeps the time left.
    void pause();
    /// Goes on with the time left (the whole duration when never started).
    void resume();
    void cancel();
    bool isActive() const { return m_timer.isActive(); }
    bool isPaused() const { return m_state == State::Paused || m_state == State::Fresh; }
    qint64 remainingMs() const;

private:
    enum class State { Fresh, Running, Paused, Stopped };

    std::function<void()> m_onExpired;
    qint64 m_durationMs;
    Clock m_clock;
    QTimer m_timer;
    qint64 m_deadline = 0;
    qint64 m_left = 0;
    State m_state = State::Fresh;
};

} // namespace korvane
