#include "records/cloud/OrganisationPolicies.h"

namespace korvane::records {

PasswordTemplateCheck passwordTemplateCheckFor(const std::optional<std::int64_t>& enforcement)
{
    if (!enforcement)
        return PasswordTemplateCheck::EntrySetting;
    switch (*enforcement) {
    case 0:
    case 1: return PasswordTemplateCheck::None;
    case 4: return PasswordTemplateCheck::Warn;
    case 5: return PasswordTemplateCheck::Refuse;
    default: return PasswordTemplateCheck::EntrySetting;
    }
}

OrganisationPolicies policiesFrom(const SystemSettings* settings)
{
    OrganisationPolicies p;
    if (!settings)
        return p;
    p.hideUserVault = settings->allowUserVault == std::optional<bool>(false);
    p.forceTwoFactorCheck = settings->forceTwoFactorAuthentication.value_or(false);
    p.inactivityLogoutMinutes = settings->inactivityLogoutTime;
    p.passwordTemplateCheck = passwordTemplateCheckFor(settings->passwordTemplateEnforcement);
    p.passwordTemplateId = settings->passwordTemplateId;
    if (settings->offlineSettings)
        p.offlineExpirationDays = settings->offlineSettings->expirationDays;
    p.forcePromptLogin = settings->forcePromptLogin.value_or(false);
    p.usageProfile = settings->usageProfile == 1 ? UsageProfile::ITProfessional
        : settings->usageProfile == 2            ? UsageProfile::BusinessUser
                                                 : UsageProfile::Default;
    p.webBrowserExtensionMode =
        enumFromCode<WebBrowserExtensionMode>(int(settings->webBrowserExtensionMode)).value_or(WebBrowserExtensionMode::Default);
    p.linkSendingOffered = settings->varnholtSendEnabled;
    p.enforceBiometricLock = settings->korvaneSettings && settings->korvaneSettings->enforceBiometricLock.value_or(false);
    return p;
}

bool isOfflineEntryExpired(const DateTime& offlineCreationDate, std::int64_t nowMicros, std::int64_t expirationDays)
{
    constexpr std::int64_t kMicrosPerDay = 86400LL * 1000000LL;
    return nowMicros > offlineCreationDate.toUtcMicros() + expirationDays * kMicrosPerDay;
}

SettingsChoice chooseSystemSettings(const SettingsFetch& fetched, const std::optional<SystemSettings>& lastCached)
{
    SettingsChoice choice;
    if (fetched && fetched->ok()) {
        choice.settings = fetched->value();
        choice.origin = SettingsOrigin::Fetched;
        choice.writeToCache = true;
        return choice;
    }
    if (!lastCached)
        return choice;
    choice.settings = *lastCached;
    choice.origin = SettingsOrigin::Cached;
    // Maps that cannot be rebuilt stay absent: they grant nothing, and the policies still hold.
    if (!choice.settings->rebuildMapsFromCompanions().ok()) {
        if (choice.settings->systemPermissions) {
            choice.settings->systemPermissions->users.reset();
            choice.settings->systemPermissions->groups.reset();
        }
        if (choice.settings->systemVaultPermissions) {
            choice.settings->systemVaultPermissions->users.reset();
            choice.settings->systemVaultPermissions->groups.reset();
        }
    }
    return choice;
}

} // namespace korvane::records
