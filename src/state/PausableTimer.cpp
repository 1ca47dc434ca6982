#include "state/PausableTimer.h"

namespace korvane {

PausableTimer::PausableTimer(qint64 durationMs, std::function<void()> onExpired, Clock clock)
    : m_onExpired(std::move(onExpired)), m_durationMs(durationMs), m_clock(std::move(clock))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        // The clock decides: a timer that fires early waits for the rest.
        const qint64 left = m_deadline - m_clock.nowMillis();
        if (left > 0) {
            m_timer.start(int(left));
            return;
        }
        if (m_onExpired)
            m_onExpired();
    });
}

void PausableTimer::start()
{
    m_paused = false;
    m_deadline = m_clock.nowMillis() + m_durationMs;
    m_timer.start(int(m_durationMs));
}

void PausableTimer::pause()
{
    if (!m_timer.isActive())
        return;
    m_left = std::max<qint64>(0, m_deadline - m_clock.nowMillis());
    m_timer.stop();
    m_paused = true;
}

void PausableTimer::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    m_deadline = m_clock.nowMillis() + m_left;
    m_timer.start(int(m_left));
}

void PausableTimer::cancel()
{
    m_paused = false;
    m_timer.stop();
}

qint64 PausableTimer::remainingMs() const
{
    if (m_paused)
        return m_left;
    return m_timer.isActive() ? std::max<qint64>(0, m_deadline - m_clock.nowMillis()) : 0;
}

} // namespace korvane
