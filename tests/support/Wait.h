#pragma once
// Waits in a test for a task to finish, running a nested event loop meanwhile. The answer is
// held in an optional until it arrives, so any answer type will do (results have no empty state).
#include <QEventLoop>
#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace korvane::test {

namespace detail {

template <typename T>
QCoro::Task<> settle(QCoro::Task<T>& task, std::optional<T>& answer, bool& done, QEventLoop& loop)
{
    T value = co_await task;
    answer.emplace(std::move(value));
    done = true;
    loop.quit();
}

inline QCoro::Task<> settle(QCoro::Task<>& task, bool& done, QEventLoop& loop)
{
    co_await task;
    done = true;
    loop.quit();
}

} // namespace detail

/// The task's answer, once it has finished.
template <typename T>
T waitFor(QCoro::Task<T>& task)
{
    QEventLoop loop;
    bool done = false;
    if constexpr (std::is_void_v<T>) {
        const QCoro::Task<> settling = detail::settle(task, done, loop);
        if (!done)
            loop.exec();
    } else {
        std::optional<T> answer;
        const QCoro::Task<> settling = detail::settle(task, answer, done, loop);
        if (!done)
            loop.exec();
        return std::move(*answer);
    }
}

template <typename T>
T waitFor(QCoro::Task<T>&& task)
{
    return korvane::test::waitFor(task); // qualified: the task's own namespace has a waitFor too
}

/// waitFor under a name the task's own namespace does not have, so tests can call it unqualified.
template <typename T>
T wait(QCoro::Task<T> task)
{
    return korvane::test::waitFor(task);
}

} // namespace korvane::test
