// The two usage profiles as they are created.
#include "records/server/UsageProfiles.h"

#include <array>

namespace korvane::records {

namespace {

using Flag = std::optional<bool> BaseUsageProfile::*;

// The features an IT professional uses and a business user does without.
constexpr std::array<Flag, 14> kItFeatures = {
    &BaseUsageProfile::advancedModeEnabled,         &BaseUsageProfile::credentialManagementTypeEnabled,
    &BaseUsageProfile::dashboardEnabled,            &BaseUsageProfile::documentTypeEnabled,
    &BaseUsageProfile::entryHealthEnabled,          &BaseUsageProfile::entryRawDataEnabled,
    &BaseUsageProfile::itAssetManagementTypeEnabled, &BaseUsageProfile::skiffwayTollarinButtonEnabled,
    &BaseUsageProfile::macroScriptToolTypeEnabled,  &BaseUsageProfile::miscellaneousTypeEnabled,
    &BaseUsageProfile::remoteManagementTypeEnabled, &BaseUsageProfile::sessionTypeEnabled,
    &BaseUsageProfile::synchronizerTypeEnabled,     &BaseUsageProfile::vpnTypeEnabled,
};

// The entry kinds every user has: the IT professional's profile switches them on, the business
// user's leaves them unset.
constexpr std::array<Flag, 5> kCommonKinds = {
    &BaseUsageProfile::contactTypeEnabled, &BaseUsageProfile::folderTypeEnabled, &BaseUsageProfile::importTypeEnabled,
    &BaseUsageProfile::informationTypeEnabled, &BaseUsageProfile::templateTypeEnabled,
};

template <std::size_t N>
void setAll(BaseUsageProfile& profile, const std::array<Flag, N>& flags, bool value)
{
    for (const Flag flag : flags)
        profile.*flag = value;
}

} // namespace

ITProfessionalUsageProfile ITProfessionalUsageProfile::create()
{
    ITProfessionalUsageProfile profile;
    setAll(profile, kItFeatures, true);
    setAll(profile, kCommonKinds, true);
    return profile;
}

BusinessUserUsageProfile BusinessUserUsageProfile::create()
{
    BusinessUserUsageProfile profile;
    setAll(profile, kItFeatures, false);
    return profile;
}

} // namespace korvane::records
