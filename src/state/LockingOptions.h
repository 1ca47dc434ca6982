#pragma once
// The app-lock options, kept as one JSON text under the plain preference "lockingOptions".
// Flags are JSON booleans; an absent or null key reads as false or 0; the writer emits all eleven
// keys in this order.
// TODO(storage records): becomes an alias of the option record once the stored-option records land.
#include "core/Result.h"

#include <QByteArray>
#include <cstdint>

namespace korvane {

struct LockingOptions {
    bool appIsLocked = false;
    bool useBiometric = false;
    bool usePIN = false;
    bool lockWhenPause = false;
    std::int64_t lockWhenPauseTimestamp = 0;
    std::int64_t selectedPauseTime = 0;
    bool lockWhenInactive = false;
    std::int64_t lockWhenInactiveTimestamp = 0; // milliseconds since the epoch
    std::int64_t selectedInactiveTime = 0;      // an AutoLockTime index
    bool skipLocked = false;
    bool promptForBiometricOnSensitive = false;

    /// A PIN or a biometric unlock is configured: the only ways the lock screen can be left.
    bool hasUnlockMethod() const { return usePIN || useBiometric; }

    /// A flag holding anything but a boolean or null, or an integer anything but a number or
    /// null, fails.
    static Result<LockingOptions> fromJson(QByteArrayView json);
    QByteArray toJson() const;
    bool operator==(const LockingOptions&) const = default;
};

} // namespace korvane
