#include "state/PausableTimer.h"

namespace korvane {

PausableTimer::PausableTimer(qint64 durationMs, std::function<void()> onExpired, Clock clock)
    : m_onExpired(std::move(onExpired)), m_durationMs(durationMs), m_clock(std::move(clock)), m_left(durationMs)
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        // The clock decides: a timer that fires early waits for the rest.
        const qint64 left = m_deadline - m_clock.nowMillis();
        if (left > 0) {
            m_timer.start(int(left));
            return;
        }
        m_state = State::Stopped;
        if (m_onExpired)
            m_onExpired();
    });
}

void PausableTimer::start()
{
    m_state = State::Running;
    m_deadline = m_clock.nowMillis() + m_durationMs;
    m_timer.start(int(m_durationMs));
}

void PausableTimer::pause()
{
    if (m_state != State::Running)
        return;
    m_left = std::max<qint64>(0, m_deadline - m_clock.nowMillis());
    m_timer.stop();
    m_state = State::Paused;
}

void PausableTimer::resume()
{
    if (m_state == State::Fresh) {
        start();
        return;
    }
    if (m_state != State::Paused)
        return;
    m_state = State::Running;
    m_deadline = m_clock.nowMillis() + m_left;
    m_timer.start(int(m_left));
}

void PausableTimer::cancel()
{
    m_state = State::Stopped;
    m_timer.stop();
}

qint64 PausableTimer::remainingMs() const
{
    switch (m_state) {
    case State::Fresh:
        return m_durationMs;
    case State::Paused:
        return m_left;
    case State::Running:
        return std::max<qint64>(0, m_deadline - m_clock.nowMillis());
    case State::Stopped:
        break;
    }
    return 0;
}

} // namespace korvane
