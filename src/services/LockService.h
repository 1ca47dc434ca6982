#pragma once
// Tells whoever listens that the user is busy editing (entry forms call updateAutoLockTime on
// every edit), so the lock timers can start over.
#include "core/EnumTable.h"

#include <QObject>

namespace korvane {

#define KORVANE_LOCK_TYPE(X) X(Update, 0)
KORVANE_ENUM(LockType, KORVANE_LOCK_TYPE)

class LockService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void updateAutoLockTime() { Q_EMIT lockEvent(LockType::Update); }

Q_SIGNALS:
    void lockEvent(korvane::LockType type);
};

} // namespace korvane
