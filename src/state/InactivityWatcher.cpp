#include "state/InactivityWatcher.h"

#include <QCoreApplication>
#include <QEvent>

namespace korvane {

InactivityWatcher::InactivityWatcher(Clock clock, QObject* parent) : QObject(parent), m_clock(std::move(clock))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &InactivityWatcher::poll);
}

InactivityWatcher::~InactivityWatcher()
{
    if (m_watching && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void InactivityWatcher::setDuration(qint64 milliseconds)
{
    m_durationMs = milliseconds;
    if (m_listening)
        start();
}

void InactivityWatcher::start()
{
    m_listening = true;
    m_lastRestart = m_clock.nowMillis();
    m_deadline = m_lastRestart + m_durationMs;
    arm();
}

void InactivityWatcher::stop()
{
    m_listening = false;
    m_timer.stop();
}

void InactivityWatcher::pointerPressed()
{
    if (!m_listening)
        return;
    const qint64 now = m_clock.nowMillis();
    if (now - m_lastRestart < kActivityDebounceMs)
        return;
    m_lastRestart = now;
    m_deadline = now + m_durationMs;
    arm();
}

void InactivityWatcher::poll()
{
    if (!m_listening)
        return;
    const qint64 now = m_clock.nowMillis();
    if (now >= m_deadline) {
        m_listening = false;
        m_timer.stop();
        Q_EMIT timedOut();
        return;
    }
    arm();
}

void InactivityWatcher::arm()
{
    const qint64 remaining = std::max<qint64>(0, m_deadline - m_clock.nowMillis());
    m_timer.start(int(std::min<qint64>(remaining, 24LL * 3600 * 1000)));
}

void InactivityWatcher::watchApplication()
{
    if (m_watching || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_watching = true;
}

bool InactivityWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
        pointerPressed();
    return QObject::eventFilter(watched, event);
}

} // namespace korvane
