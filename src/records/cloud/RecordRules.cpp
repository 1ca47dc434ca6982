// Named constructors and small tests of the cloud records.
#include "records/RecordIO.h"
#include "records/cloud/PasswordTemplate.h"
#include "records/cloud/SystemSettings.h"
#include "records/cloud/User.h"
#include "records/cloud/Vault.h"

#include <QUuid>

namespace korvane::records {

namespace {
const QString kZeroId = QStringLiteral("00000000-0000-0000-0000-000000000000");
const QString kSystemVaultId = QStringLiteral("00000000-0000-0000-0000-000000910ba1");
} // namespace

Vault Vault::empty()
{
    Vault v;
    v.id = kZeroId;
    v.name = QString();
    v.description = QString();
    v.type = 1;
    v.state = 0;
    v.version = 1;
    v.visibility = 0;
    v.vaultPermissions = VaultPermissions::empty();
    v.vaultContentType = VaultContentType::Default;
    return v;
}

Vault Vault::personal()
{
    Vault v;
    v.id = QStringLiteral("0");
    v.name = QStringLiteral("Vault");
    v.description = QString();
    v.type = 0;
    v.state = 0;
    v.version = 1;
    v.vaultPermissions = VaultPermissions::empty();
    v.vaultContentType = VaultContentType::Default;
    return v;
}

bool Vault::isSystemVault() const
{
    return id && *id == kSystemVaultId;
}

bool Vault::isOwnUserVault(const User* user) const
{
    if (!user || type != std::optional<std::int64_t>(0))
        return false;
    return user->vaultId == id;
}

Group Group::empty()
{
    Group g;
    g.id = kZeroId;
    g.name = QString();
    g.description = QString();
    g.userIds.emplace();
    g.isOrganizationMember = false;
    g.isSynchronizedToOrganization = false;
    return g;
}

User User::empty()
{
    User u;
    u.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    u.name = QString();
    u.isAdministrator = false;
    u.isEnabled = true;
    u.locale = QStringLiteral("en-US");
    u.emergencyIsEnabled = false;
    u.vaultId = kZeroId;
    u.userKey = kZeroId;
    u.userType = 0;
    u.canAccessOffline = false;
    u.userSendMessagePermission = 0;
    u.userInvitationState = 0;
    u.isOrganizationMember = false;
    u.isSynchronizedToOrganization = false;
    return u;
}

Result<AwaitingUser> AwaitingUser::fromApprovalAnswer(QByteArrayView body)
{
    ReadContext ctx(ReadOptions{});
    const ParsedJson parsed(ctx, body);
    if (!parsed.root())
        return ctx.failure();
    AwaitingUser user;
    if (!io::read(io::JsonMode{}, ctx, *parsed.root(), user.awaitingUserStatus))
        return ctx.failure();
    return user;
}

UsageProfile UserSettings::profile() const
{
    return usageProfile == 1 ? UsageProfile::ITProfessional
        : usageProfile == 2  ? UsageProfile::BusinessUser
                             : UsageProfile::Default;
}

void UserSettings::toggleFavoriteVault(const QString& vaultId)
{
    auto& ids = favoriteVaultIds ? *favoriteVaultIds : favoriteVaultIds.emplace();
    const std::optional<QString> id(vaultId);
    if (ids.contains(id))
        ids.removeAll(id);
    else
        ids.append(id);
}

PasswordTemplate PasswordTemplate::empty()
{
    PasswordTemplate t;
    t.id = kZeroId;
    t.name = QString();
    t.customChars = QString();
    t.customCharUsage = false;
    t.digitCharUsage = true;
    t.excludedChars = QString();
    t.lowercaseCharUsage = true;
    t.minCustomCharCount = 0;
    t.minDigitCharCount = 0;
    t.minLowercaseLetterCount = 0;
    t.minPasswordLength = 10;
    t.minSymbolCharCount = 0;
    t.minUppercaseLetterCount = 0;
    t.symbolCharUsage = false;
    t.uppercaseCharUsage = true;
    return t;
}

Result<void> SystemSettings::rebuildMapsFromCompanions()
{
    if (systemPermissions)
        if (auto r = systemPermissions->rebuildMapsFromCompanions(); !r.ok())
            return r;
    if (systemVaultPermissions)
        return systemVaultPermissions->rebuildMapsFromCompanions();
    return Result<void>::success();
}

} // namespace korvane::records
