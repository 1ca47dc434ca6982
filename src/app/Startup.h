#pragma once
// The steps of the start-up that decide something: the window size, the start language, the
// first view, the first-run flag, the lock state, the keys made once, and the move of older
// token records to their space ids. The sequence itself is in Application.cpp.
#include "core/AppLocalizations.h"
#include "core/Result.h"
#include "core/ShellEnums.h"
#include "platform/Monitor.h"
#include "state/LockingOptions.h"

#include <QSize>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class AppDatabase;
class KorvaneSecureStorage;
class PreferenceService;

namespace Startup {

/// Reads what the stores of `folder` (the application support folder when empty) need from the
/// keyring, before anything reads them: the secure store's data key, then the credentials older
/// installations kept there (the secret preferences, each cloud space's company key). Both are
/// kept in memory, so the stores stay synchronous. Failures are logged; without a keyring in the
/// session it finishes at once. The tray window's process (`mainWindow` false) leaves the note
/// of a key kept in a key file to the main window's; while the store is locked its calls fail.
QCoro::Task<void> loadKeyring(QString folder, bool mainWindow = true);

/// What the main window's start needs to get past a locked secure store.
struct LockedStoreGate {
    /// Whether the store is locked now.
    std::function<bool()> locked;
    /// Reads the keyring again.
    std::function<QCoro::Task<void>()> readKeyring;
    /// The prompt: runs the attempt it is given at each "Unlock" and answers true once one opened
    /// the store, false when the user chose to quit.
    std::function<QCoro::Task<bool>(std::function<QCoro::Task<bool>()> attempt)> ask;
};
/// True at once when the store is open; otherwise asks until an unlock attempt (a new read of
/// the keyring) opens it (true) or the user quits (false).
QCoro::Task<bool> passLockedStore(LockedStoreGate gate);
/// The running program's gate for the stores of `folder`: the secure store's state, loadKeyring
/// and the prompt.
LockedStoreGate lockedStoreGate(QString folder);

/// The stored size (1200 by 850 by default), replaced in both dimensions by the monitor's scaled
/// size when it is wider or taller than that monitor; no monitor, no clamp.
QSize windowSize(const PreferenceService& preferences, const std::optional<Monitor::Metrics>& monitor);

/// The stored language with the stored country; without a stored language, the desktop's
/// preferred language ("en_US" split at "_").
LocaleId detectPlatformLanguage(const std::optional<QString>& languageCode, const std::optional<QString>& countryCode);

/// Start page when `landOnStartup`; else the authenticator without a selected space; else the
/// type stored in the selected space (an index outside the list gives the authenticator).
ApplicationType firstViewType(bool landOnStartup, const std::optional<std::optional<int>>& selectedType);

/// Writes "firstOpened": true only when no space exists and the key was never written.
bool checkFirstOpened(const PreferenceService& preferences, bool hasSpaces);

/// Start-up's lock rules: without biometric support a stored biometric unlock is cleared (and
/// with it the inactivity lock when no PIN remains, so nobody is locked out); then the app starts
/// locked exactly when a PIN or a biometric unlock is configured. Stores and returns the options.
LockingOptions applyLockRules(const PreferenceService& preferences, bool biometricAvailable);

/// A configured transfer key: 32 lower-case letters and digits.
bool isValidTransferKey(const QString& key);
/// Stores the configured transfer key (Base64 of its characters) under "importExportKey" when
/// the key is absent; a stored value, even empty, stays. Fails when the key is not configured.
Result<void> createImportExportKey(const KorvaneSecureStorage& secure, const QString& configuredKey);
/// Stores 32 random bytes (Base64) under "pelmKey" when it holds no value.
Result<void> createPelmKey(const KorvaneSecureStorage& secure, const std::function<Result<QByteArray>(int)>& generateKey);

/// Moves token records kept under legacy keys to their space ids (fresh UUIDs): the older
/// Personal spaces (`personalHost` "." userId), the cloud spaces (url "." userId), the server
/// spaces (id "." name). A legacy key is deleted only after its space record carries the new id
/// (and the authenticator's link to it was updated); a step that fails leaves that space as it
/// was. Answers how many spaces moved.
Result<int> migrateApps(const AppDatabase& database, const KorvaneSecureStorage& secure, const QString& personalHost);

} // namespace Startup
} // namespace korvane
