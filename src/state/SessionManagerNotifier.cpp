#include "state/SessionManagerNotifier.h"

#include "state/AppUtils.h"

namespace korvane {

SessionManagerNotifier::SessionManagerNotifier(const PreferenceService& preferences, std::function<void()> lockCheck,
                                               Clock clock, QObject* parent)
    : QObject(parent), m_preferences(preferences), m_lockCheck(std::move(lockCheck)), m_watcher(std::move(clock))
{
    m_watcher.setDuration(kDefaultDurationMs);
    m_mouseDebounce.setSingleShot(true);
    m_mouseDebounce.setInterval(1000);
    connect(&m_mouseDebounce, &QTimer::timeout, this, &SessionManagerNotifier::startSession);
    connect(&m_watcher, &InactivityWatcher::timedOut, this, [this] {
        if (m_lockCheck)
            m_lockCheck();
        Q_EMIT changed();
        rebuild();
    });
    // Configured from the stored options right after construction.
    QTimer::singleShot(0, this, &SessionManagerNotifier::updateTimeoutDurations);
}

std::optional<int> SessionManagerNotifier::durationFromAutoLockTime(qint64 index)
{
    static constexpr int kSeconds[] = {30, 60, 120, 180, 240, 300};
    if (index < 0 || index > 5)
        return std::nullopt;
    return kSeconds[index];
}

void SessionManagerNotifier::updateTimeoutDurations()
{
    const LockingOptions options = AppUtils::getLockingOptions(m_preferences);
    if (options.lockWhenInactive)
        m_watcher.setDuration(qint64(durationFromAutoLockTime(options.selectedInactiveTime).value_or(30)) * 1000);
    Q_EMIT changed();
    rebuild();
}

void SessionManagerNotifier::rebuild()
{
    // Every rebuild starts a fresh session unless the on-screen keyboard shows.
    if (m_keyboardVisible)
        stopSession();
    else
        startSession();
}

void SessionManagerNotifier::startSession() { m_watcher.start(); }

void SessionManagerNotifier::stopSession() { m_watcher.stop(); }

void SessionManagerNotifier::handleMouseMovement()
{
    stopSession();
    m_mouseDebounce.start();
}

void SessionManagerNotifier::setOnScreenKeyboardVisible(bool visible)
{
    m_keyboardVisible = visible;
    rebuild();
}

} // namespace korvane
