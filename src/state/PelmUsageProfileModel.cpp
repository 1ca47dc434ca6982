#include "state/PelmUsageProfileModel.h"

namespace korvane {

using records::PelmUsageProfile;

PelmUsageProfile PelmUsageProfileModel::effectiveProfile(std::optional<PelmUsageProfile> user, std::optional<PelmUsageProfile> system)
{
    const PelmUsageProfile own = user.value_or(PelmUsageProfile::Default);
    return own == PelmUsageProfile::Default ? system.value_or(PelmUsageProfile::Default) : own;
}

void PelmUsageProfileModel::updateUserprofile(PelmUsageProfile profile)
{
    m_userProfile = profile;
    updateUsageProfile(profile, std::nullopt);
}

void PelmUsageProfileModel::updateSystemProfile(PelmUsageProfile profile)
{
    m_systemProfile = profile;
    updateUsageProfile(std::nullopt, profile);
}

void PelmUsageProfileModel::updateUsageProfile(std::optional<PelmUsageProfile> user, std::optional<PelmUsageProfile> system)
{
    const PelmUsageProfile effective = effectiveProfile(user ? user : m_userProfile, system ? system : m_systemProfile);
    m_usageProfile = effective == PelmUsageProfile::BusinessUser ? ActiveUsageProfile::businessUser()
                                                                 : ActiveUsageProfile::itProfessional();
    Q_EMIT changed();
}

} // namespace korvane
