#pragma once
// The app-wide one-second tick that countdowns listen to. Started by the start page; starting it
// again replaces the timer and keeps the count.
#include <QObject>
#include <QTimer>

namespace korvane {

class GlobalTimerHelper : public QObject {
    Q_OBJECT
public:
    explicit GlobalTimerHelper(QObject* parent = nullptr) : QObject(parent) {}

    void startGlobalTimer()
    {
        m_timer.stop();
        m_timer.setInterval(1000);
        if (!m_connected) {
            connect(&m_timer, &QTimer::timeout, this, [this] {
                ++m_tick;
                Q_EMIT ticked(m_tick);
            });
            m_connected = true;
        }
        m_timer.start();
    }
    bool isRunning() const { return m_timer.isActive(); }
    int tick() const { return m_tick; }

Q_SIGNALS:
    void ticked(int count);

private:
    QTimer m_timer;
    bool m_connected = false;
    int m_tick = 0;
};

} // namespace korvane
