#pragma once
// A one-shot timer that can be paused and resumed: the shared 30-second app-lock timer, paused
// while a busy indicator shows (a long operation is not inactivity) and started again after.
#include "core/Clock.h"

#include <QObject>
#include <QTimer>

namespace korvane {

class PausableTimer : public QObject {
    Q_OBJECT
public:
    PausableTimer(qint64 durationMs, Clock clock = {}, QObject* parent = nullptr);

    /// (Re)starts the full duration.
    void start();
    /// Stops counting and keeps the time left.
    void pause();
    /// Goes on with the time left.
    void resume();
    void cancel();
    bool isActive() const { return m_timer.isActive(); }
    bool isPaused() const { return m_paused; }
    qint64 remainingMs() const;

Q_SIGNALS:
    void expired();

private:
    qint64 m_durationMs;
    Clock m_clock;
    QTimer m_timer;
    qint64 m_deadline = 0;
    qint64 m_left = 0;
    bool m_paused = false;
};

} // namespace korvane
