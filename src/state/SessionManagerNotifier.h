#pragma once
// The inactivity session of the main window: its duration comes from the locking options (the
// chosen auto-lock time while "lock when inactive" is on; otherwise the previous duration, 30 s
// at first). Mouse movement stops the session and starts it again one second after the last
// movement; pointer presses restart it; typing alone does not. When it runs out, the lock check
// runs and a fresh session starts.
#include "state/InactivityWatcher.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace korvane {

class PreferenceService;

class SessionManagerNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultDurationMs = 30000;

    /// `lockCheck` runs at every time-out (the root's lock check).
    SessionManagerNotifier(const PreferenceService& preferences, std::function<void()> lockCheck, Clock clock = {},
                           QObject* parent = nullptr);

    /// Seconds for an AutoLockTime index (0..5); nothing for another index.
    static std::optional<int> durationFromAutoLockTime(qint64 index);

    /// Recomputes the duration from the stored options (called after construction and by the
    /// settings when the inactivity lock changes).
    void updateTimeoutDurations();
    qint64 durationMs() const { return m_watcher.duration(); }

    void startSession();
    void stopSession();
    /// The frame's hover handler: stop now, start again one second after the last movement.
    void handleMouseMovement();
    /// While the on-screen keyboard shows, no session runs.
    void setOnScreenKeyboardVisible(bool visible);

    InactivityWatcher& watcher() { return m_watcher; }

Q_SIGNALS:
    void changed();

private:
    void rebuild();

    const PreferenceService& m_preferences;
    std::function<void()> m_lockCheck;
    InactivityWatcher m_watcher;
    QTimer m_mouseDebounce; // one for the whole program
    bool m_keyboardVisible = false;
};

} // namespace korvane
