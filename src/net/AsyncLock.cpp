#include "net/AsyncLock.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace korvane {

void AsyncLock::unlock()
{
    if (m_waiters.empty()) {
        m_locked = false;
        return;
    }
    // The lock stays taken: it passes to the oldest waiter, resumed from the event loop rather
    // than inside the releasing coroutine.
    const std::coroutine_handle<> next = m_waiters.front();
    m_waiters.pop_front();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}

} // namespace korvane
