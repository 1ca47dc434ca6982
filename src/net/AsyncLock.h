#pragma once
// An asynchronous lock for coroutines on the one event loop: waiters are served in the order in
// which they asked, and it is not reentrant (a holder that asks again waits for itself forever,
// so nothing run under it may ask again). Releasing hands the lock straight to the next waiter,
// resumed from the event loop, so a newcomer can never overtake a waiter.
#include <QCoroTask> // std::coroutine_handle, in a form moc can read
#include <deque>
#include <utility>

namespace korvane {

class AsyncLock {
public:
    /// Holds the lock until destroyed or released.
    class Guard {
    public:
        Guard() = default;
        explicit Guard(AsyncLock* lock) : m_lock(lock) {}
        Guard(Guard&& other) noexcept : m_lock(std::exchange(other.m_lock, nullptr)) {}
        Guard& operator=(Guard&& other) noexcept
        {
            if (this != &other) {
                release();
                m_lock = std::exchange(other.m_lock, nullptr);
            }
            return *this;
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() { release(); }

        void release()
        {
            if (auto* lock = std::exchange(m_lock, nullptr))
                lock->unlock();
        }
        bool ownsLock() const { return m_lock != nullptr; }

    private:
        AsyncLock* m_lock = nullptr;
    };

    class Awaiter {
    public:
        explicit Awaiter(AsyncLock& lock) : m_lock(lock) {}
        bool await_ready() noexcept { return m_lock.tryTake(); }
        void await_suspend(std::coroutine_handle<> waiter) { m_lock.m_waiters.push_back(waiter); }
        Guard await_resume() noexcept { return Guard(&m_lock); }

    private:
        AsyncLock& m_lock;
    };

    AsyncLock() = default;
    AsyncLock(const AsyncLock&) = delete;
    AsyncLock& operator=(const AsyncLock&) = delete;

    /// `co_await lock.lock()` gives a Guard once the lock is this caller's.
    Awaiter lock() { return Awaiter(*this); }

    bool isLocked() const { return m_locked; }
    std::size_t waiting() const { return m_waiters.size(); }

private:
    bool tryTake()
    {
        if (m_locked)
            return false;
        m_locked = true;
        return true;
    }
    void unlock();

    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};

} // namespace korvane
