#include "state/UsageProfileModel.h"

namespace korvane {

using namespace records;

void UsageProfileModel::updateUserprofile(std::optional<UsageProfile> profile)
{
    m_user = profile;
    apply(profile, std::nullopt);
}

void UsageProfileModel::updateSystemProfile(std::optional<UsageProfile> profile)
{
    m_system = profile;
    apply(std::nullopt, profile);
}

void UsageProfileModel::apply(std::optional<UsageProfile> user, std::optional<UsageProfile> system)
{
    // A stored Default user profile counts as IT professional when the organisation's changes.
    if (!user)
        user = m_user ? (*m_user == UsageProfile::Default ? UsageProfile::ITProfessional : *m_user) : UsageProfile::Default;
    if (!system)
        system = m_system;
    const UsageProfile effective = *user == UsageProfile::Default ? system.value_or(UsageProfile::Default) : *user;
    if (effective == UsageProfile::ITProfessional)
        m_current = ActiveUsageProfile::itProfessional();
    else
        m_current = ActiveUsageProfile::businessUser();
    Q_EMIT changed();
    Q_EMIT rebuild(true);
}

} // namespace korvane
