#pragma once
// What the organisation's settings change in the program, as plain values, and which settings a
// space acts on when a fetch fails.
#include "records/cloud/SystemSettings.h"

namespace korvane::records {

/// How strictly a saved entry's password must match its template.
enum class PasswordTemplateCheck {
    /// 0 or 1: no check at all, whatever the entry's own setting.
    None,
    /// 4: a password that misses the template asks for confirmation.
    Warn,
    /// 5: a password that misses the template refuses the save.
    Refuse,
    /// Any other value or none: only the entry's own setting asks for a check.
    EntrySetting,
};

/// The inputs of every behaviour the organisation settings switch, each with its value for
/// absent settings.
struct OrganisationPolicies {
    /// allowUserVault false hides the user's own vault (true and absent act alike).
    bool hideUserVault = false;
    /// Ask the pre-login check when a Business view sets up its permissions.
    bool forceTwoFactorCheck = false;
    /// Minutes of inactivity before the space locks; 0 never.
    std::int64_t inactivityLogoutMinutes = 0;
    PasswordTemplateCheck passwordTemplateCheck = PasswordTemplateCheck::EntrySetting;
    std::optional<QString> passwordTemplateId;
    /// Days a cached entry may be served while offline.
    std::int64_t offlineExpirationDays = 7;
    /// Open the space locked each time.
    bool forcePromptLogin = false;
    /// Set only when settings were obtained (the profile is then handed on).
    std::optional<UsageProfile> usageProfile;
    /// Absent settings leave the autofill to the user's own choice.
    std::optional<WebBrowserExtensionMode> webBrowserExtensionMode;
    /// Sending a secret by link is offered (false only when the organisation turned it off).
    bool linkSendingOffered = true;
    bool enforceBiometricLock = false;
};

OrganisationPolicies policiesFrom(const SystemSettings* settings);

/// Maps the code of a passwordTemplateEnforcement value to its check.
PasswordTemplateCheck passwordTemplateCheckFor(const std::optional<std::int64_t>& enforcement);

/// A cached entry has expired when the current time is after its creation plus the days.
bool isOfflineEntryExpired(const DateTime& offlineCreationDate, std::int64_t nowMicros, std::int64_t expirationDays);

/// Where the settings a space acts on came from.
enum class SettingsOrigin { Fetched, Cached, None };

/// The outcome of asking the service for the settings: none while offline (nothing asked), a
/// record, or the failure (a refused request or a body that could not be read).
using SettingsFetch = std::optional<Result<SystemSettings>>;

struct SettingsChoice {
    std::optional<SystemSettings> settings;
    SettingsOrigin origin = SettingsOrigin::None;
    /// A fresh fetch: the space's cache should keep it as its last known settings.
    bool writeToCache = false;
};

/// Chooses the settings a space acts on. A fresh record wins; when there is none (offline, a
/// failed request, an unreadable body) the space's last cached settings hold, so an outage never
/// lifts the organisation's policies. Only a space that never cached settings acts as if it had
/// none. The cached record's permission maps are rebuilt from their companions.
SettingsChoice chooseSystemSettings(const SettingsFetch& fetched, const std::optional<SystemSettings>& lastCached);

} // namespace korvane::records
