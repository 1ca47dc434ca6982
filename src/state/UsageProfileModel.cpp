#include "state/UsageProfileModel.h"


namespace korvane {

using namespace records;

BaseUsageProfile UsageProfileModel::itProfessionalProfile()
{
    BaseUsageProfile p;
    p.kind = UsageProfile::ITProfessional;
    for (const char* flag :
         {"AdvancedModeEnabled", "ContactTypeEnabled", "CredentialManagementTypeEnabled", "DashboardEnabled", "DocumentTypeEnabled",
          "EntryHealthEnabled", "EntryRawDataEnabled", "FolderTypeEnabled", "ImportTypeEnabled", "InformationTypeEnabled",
          "ITAssetManagementTypeEnabled", "SkiffwayTollarinButtonEnabled", "MacroScriptToolTypeEnabled",
          "MiscellaneousTypeEnabled", "RemoteManagementTypeEnabled", "SessionTypeEnabled", "SynchronizerTypeEnabled",
          "TemplateTypeEnabled", "VPNTypeEnabled"})
        p.flags.insert(QString::fromLatin1(flag), true);
    return p;
}

BaseUsageProfile UsageProfileModel::businessUserProfile()
{
    BaseUsageProfile p;
    p.kind = UsageProfile::BusinessUser;
    for (const char* flag :
         {"AdvancedModeEnabled", "CredentialManagementTypeEnabled", "DashboardEnabled", "DocumentTypeEnabled",
          "EntryHealthEnabled", "EntryRawDataEnabled", "ITAssetManagementTypeEnabled", "SkiffwayTollarinButtonEnabled",
          "MacroScriptToolTypeEnabled", "MiscellaneousTypeEnabled", "RemoteManagementTypeEnabled", "SessionTypeEnabled",
          "SynchronizerTypeEnabled", "VPNTypeEnabled"})
        p.flags.insert(QString::fromLatin1(flag), false);
    return p;
}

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
    m_current = effective == UsageProfile::ITProfessional ? itProfessionalProfile() : businessUserProfile();
    Q_EMIT changed();
    Q_EMIT rebuild(true);
}

} // namespace korvane
