#pragma once
// A running instance that is frozen (stopped, or not reading its socket): it holds the instance
// lock, and its socket accepts connections into the backlog but nothing ever reads or answers.
#include <QLockFile>
#include <QString>

namespace korvane::test {

class FrozenInstance {
public:
    /// In `folder` (made private when missing); without `listening` it holds the lock only.
    explicit FrozenInstance(const QString& folder, bool listening = true);
    ~FrozenInstance();
    FrozenInstance(const FrozenInstance&) = delete;
    FrozenInstance& operator=(const FrozenInstance&) = delete;

    bool ready() const { return m_ready; }
    /// A later start has connected (its connection waits in the backlog).
    bool hasCaller() const;

private:
    QLockFile m_lock;
    int m_fd = -1;
    bool m_ready = false;
};

} // namespace korvane::test
