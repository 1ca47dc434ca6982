#pragma once
// Static helpers many screens and services use: the stored option records (JSON texts in the
// plain preferences), the platform checks (biometrics, development computer), opening links, and
// the shared 30-second lock timer.
#include "core/Result.h"
#include "state/LockingOptions.h"

#include <QString>
#include <QUrl>
#include <functional>

class QTimer;

namespace korvane {

class PreferenceService;

namespace AppUtils {

/// The stored locking options; the defaults (all off) when nothing or nothing readable is stored.
LockingOptions getLockingOptions(const PreferenceService& preferences);
/// False when the store refused the text.
bool setLockingOptions(const PreferenceService& preferences, const LockingOptions& options);
/// Sets `skipLocked` and keeps every other option as stored.
bool setSkipLocked(const PreferenceService& preferences, bool skipLocked);

/// The autofill options; empty maps and lists when nothing (readable) is stored, and an empty
/// `vaultSyncing` list when the stored text has none.
records::AutofillOptions getAutofillOptions(const PreferenceService& preferences);
bool setAutofillOptions(const PreferenceService& preferences, const records::AutofillOptions& options);
/// The forced-offline choice; not forced when nothing (readable) is stored.
records::OfflineOptions getOfflineOptions(const PreferenceService& preferences);
bool setOfflineOptions(const PreferenceService& preferences, const records::OfflineOptions& options);
/// The further fields a Pelm search looks at; all off when nothing (readable) is stored.
records::PelmSearchOptions getPelmSearchOptions(const PreferenceService& preferences);
bool setPelmSearchOptions(const PreferenceService& preferences, const records::PelmSearchOptions& options);

/// Whether the platform's local authentication supports biometrics (never on Linux).
bool isDesktopLocalAuthEnabled();
/// False when not asked for or when biometrics cannot be checked; otherwise the prompt's outcome.
bool validateBiometricLock(bool biometricAsked);
/// The desktop's preferred language as the start-up reads it: always "en_US".
QString getDesktopPreferredLanguage();
/// True when the host name (lower case) contains "varnholt", or `useTobrelMode` or `useDev` is set.
bool isDevelopmentComputer(const PreferenceService& preferences, const QString& hostName = {});

/// Opens http and https links with the system; any other scheme, or a link the system cannot
/// open, fails with "Could not launch " and the link (after one log line).
Result<void> openUrl(const QString& url);
/// Tests replace the system's opener.
void setUrlOpenerForTesting(std::function<bool(const QUrl&)> opener);

/// Records the current cloud account in the plain preferences (read by nothing in this program).
bool storeCurrentBrimvaleInKeychain(const PreferenceService& preferences, const QString& id, const QString& url,
                                    const QString& oidcUrl, const QString& oidcClientId);

} // namespace AppUtils
} // namespace korvane
