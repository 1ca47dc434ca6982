#pragma once
// The desktop keyring (Secret Service / KWallet through qtkeychain). Used for the secure store's
// data key and to read values that older installations kept in the system credential store.
#include "core/Result.h"

#include <QByteArray>
#include <QString>

namespace korvane::Keyring {

enum class Status { Ok, NotFound, Unavailable };

struct ReadResult {
    Status status = Status::Unavailable;
    QByteArray data;
    QString error;
};

/// False when no session bus is reachable or KORVANE_NO_KEYRING is set (tests, headless runs).
bool available();

/// Blocking calls (a keyring answers in milliseconds; each waits at most a few seconds).
ReadResult read(const QString& service, const QString& key);
Result<void> write(const QString& service, const QString& key, const QByteArray& data);
Result<void> remove(const QString& service, const QString& key);

} // namespace korvane::Keyring
