#pragma once
// Local (biometric) authentication. Linux desktops offer no biometric prompt this program can
// rely on, so the device reports no support and every prompt fails: biometric unlock is never
// offered and a stored biometric choice is cleared at start-up.
#include <QString>

namespace korvane::LocalAuth {

/// Whether the device supports biometrics: never on this platform.
inline bool isDeviceSupported() { return false; }
/// Whether biometrics can be checked now: never on this platform.
inline bool canCheckBiometrics() { return false; }
/// Shows the authentication prompt; without support it fails at once.
inline bool authenticate(const QString& /*reason*/) { return false; }

} // namespace korvane::LocalAuth
