#pragma once
// The desktop keyring (Secret Service / KWallet through qtkeychain). Used for the secure store's
// data key and to read values that older installations kept in the system credential store.
// Every call is awaited on the program's one loop: a keyring may take a moment to answer (or ask
// the user to unlock it), and nothing waits for it in a loop of its own.
#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace korvane::Keyring {

enum class Status { Ok, NotFound, Unavailable };

struct ReadResult {
    Status status = Status::Unavailable;
    QByteArray data;
    QString error;
};

/// How long a call waits for the keyring's answer.
inline constexpr std::chrono::milliseconds kTimeout{5000};

/// False when no session bus is reachable or KORVANE_NO_KEYRING is set (tests, headless runs).
/// Without DBUS_SESSION_BUS_ADDRESS, a socket "bus" in $XDG_RUNTIME_DIR is the session bus: the
/// first call names it in that variable, before the keyring library looks for the bus.
bool available();

/// A keyring that does not answer within `timeout` reads as Unavailable; its job goes on alone
/// and is deleted when it ends.
QCoro::Task<ReadResult> read(QString service, QString key, std::chrono::milliseconds timeout = kTimeout);
QCoro::Task<Result<void>> write(QString service, QString key, QByteArray data, std::chrono::milliseconds timeout = kTimeout);
/// An absent entry counts as removed.
QCoro::Task<Result<void>> remove(QString service, QString key, std::chrono::milliseconds timeout = kTimeout);

} // namespace korvane::Keyring
