#include "records/cloud/PermissionRules.h"

#include "records/cloud/EntryPermission.h"
#include "records/cloud/VaultPermission.h"

namespace korvane::records {

namespace {

using Flag = std::optional<bool>;

// The entry flags in declaration order; the grants and the vault flags of the same names follow
// in the same order.
constexpr Flag EntryPermission::*kEntryFlags[] = {
    &EntryPermission::addEntries,          &EntryPermission::deleteEntries,
    &EntryPermission::editEntries,         &EntryPermission::executeEntries,
    &EntryPermission::manageAttachments,   &EntryPermission::manageDocumentation,
    &EntryPermission::viewEntries,         &EntryPermission::viewEntryHistory,
    &EntryPermission::viewEntryLogs,       &EntryPermission::viewPassword,
    &EntryPermission::viewPasswordHistory, &EntryPermission::viewSensitive,
    &EntryPermission::viewSensitiveHistory, &EntryPermission::forceCheckin,
    &EntryPermission::approveCheckout,     &EntryPermission::temporaryAccessApprover,
};

constexpr Nested<ExpireBool> EntryTemporaryPermission::*kTemporaryGrants[] = {
    &EntryTemporaryPermission::addEntries,          &EntryTemporaryPermission::deleteEntries,
    &EntryTemporaryPermission::editEntries,         &EntryTemporaryPermission::executeEntries,
    &EntryTemporaryPermission::manageAttachments,   &EntryTemporaryPermission::manageDocumentation,
    &EntryTemporaryPermission::viewEntries,         &EntryTemporaryPermission::viewEntryHistory,
    &EntryTemporaryPermission::viewEntryLogs,       &EntryTemporaryPermission::viewPassword,
    &EntryTemporaryPermission::viewPasswordHistory, &EntryTemporaryPermission::viewSensitive,
    &EntryTemporaryPermission::viewSensitiveHistory, &EntryTemporaryPermission::forceCheckin,
    &EntryTemporaryPermission::approveCheckout,     &EntryTemporaryPermission::temporaryAccessApprover,
};

constexpr Flag VaultPermission::*kVaultFlagsForEntry[] = {
    &VaultPermission::addEntries,          &VaultPermission::deleteEntries,
    &VaultPermission::editEntries,         &VaultPermission::executeEntries,
    &VaultPermission::manageAttachments,   &VaultPermission::manageDocumentation,
    &VaultPermission::viewEntries,         &VaultPermission::viewEntryHistory,
    &VaultPermission::viewEntryLogs,       &VaultPermission::viewPassword,
    &VaultPermission::viewPasswordHistory, &VaultPermission::viewSensitive,
    &VaultPermission::viewSensitiveHistory, &VaultPermission::forceCheckin,
    &VaultPermission::approveCheckout,     &VaultPermission::temporaryAccessApprover,
};

// The 23 vault flags in declaration order.
constexpr Flag VaultPermission::*kVaultFlags[] = {
    &VaultPermission::viewVault,           &VaultPermission::manageVault,
    &VaultPermission::addEntries,          &VaultPermission::editEntries,
    &VaultPermission::deleteEntries,       &VaultPermission::restoreEntries,
    &VaultPermission::executeEntries,      &VaultPermission::viewPassword,
    &VaultPermission::viewPasswordHistory, &VaultPermission::clearHistory,
    &VaultPermission::manageAttachments,   &VaultPermission::manageDocumentation,
    &VaultPermission::viewEntryLogs,       &VaultPermission::viewEntryHistory,
    &VaultPermission::viewActivityLogs,    &VaultPermission::viewDeletedEntries,
    &VaultPermission::exportEntries,       &VaultPermission::temporaryAccessApprover,
    &VaultPermission::viewSensitiveHistory, &VaultPermission::viewSensitive,
    &VaultPermission::forceCheckin,        &VaultPermission::approveCheckout,
    &VaultPermission::viewEntries,
};

constexpr Flag SystemPermission::*kAdminFlags[] = {
    &SystemPermission::addVaults,              &SystemPermission::manageEntryTemplates,
    &SystemPermission::managePasswordTemplates, &SystemPermission::manageSystemSettings,
    &SystemPermission::manageUsersGroups,      &SystemPermission::viewAdministrationLogs,
    &SystemPermission::manageProductLicenses,  &SystemPermission::manageLicense,
    &SystemPermission::manageGateways,         &SystemPermission::managePAMProviders,
    &SystemPermission::managePAMTasks,         &SystemPermission::addPAMVaults,
    &SystemPermission::forceCheckin,           &SystemPermission::releaseLock,
    &SystemPermission::manageGlobalMacrosScriptsTools, &SystemPermission::manageGlobalVpns,
};

bool isTrue(const Flag& f) { return f.value_or(false); }

Error unsetFlagError()
{
    return Error{QStringLiteral("a vault permission set with an unset flag cannot be merged")};
}

template <typename R>
Result<void> rebuildMap(const std::optional<IsarMapEntity>& entity, std::optional<OrderedMap<R>>& map)
{
    if (!entity)
        return Result<void>::success();
    OrderedMap<R> rebuilt = map.value_or(OrderedMap<R>());
    for (const auto& [key, raw] : entity->map()) {
        auto value = R::fromJson(raw.json);
        if (!value.ok())
            return value.error();
        rebuilt.insert(key, std::move(value).value());
    }
    map = std::move(rebuilt);
    return Result<void>::success();
}

// Vault maps may hold null under a user or group id: kept as no role.
Result<void> rebuildMap(const std::optional<IsarMapEntity>& entity,
                        std::optional<OrderedMap<Nested<VaultPermissionRole>>>& map)
{
    if (!entity)
        return Result<void>::success();
    auto rebuilt = map.value_or(OrderedMap<Nested<VaultPermissionRole>>());
    for (const auto& [key, raw] : entity->map()) {
        if (raw.json == "null") {
            rebuilt.insert(key, Nested<VaultPermissionRole>());
            continue;
        }
        auto value = VaultPermissionRole::fromJson(raw.json);
        if (!value.ok())
            return value.error();
        rebuilt.insert(key, std::move(value).value());
    }
    map = std::move(rebuilt);
    return Result<void>::success();
}

} // namespace

// ---- entry sets --------------------------------------------------------------------------

EntryPermission EntryPermission::empty()
{
    EntryPermission set;
    for (auto flag : kEntryFlags)
        set.*flag = false;
    return set;
}

EntryPermission EntryPermission::admin()
{
    EntryPermission set;
    for (auto flag : kEntryFlags)
        set.*flag = true;
    return set;
}

bool EntryPermission::isEquals(const EntryPermission& other) const
{
    for (auto flag : kEntryFlags)
        if (this->*flag != other.*flag)
            return false;
    return true;
}

EntryPermission EntryPermission::mergeTemporaryPermission(const EntryTemporaryPermission& temporary) const
{
    EntryPermission result;
    for (std::size_t i = 0; i < std::size(kEntryFlags); ++i) {
        if (isTrue(this->*kEntryFlags[i])) {
            result.*kEntryFlags[i] = true;
            continue;
        }
        // The minutes are taken as received: a grant with none left (or none given) is expired,
        // and the expiry is looked at before the value.
        const auto& grant = temporary.*kTemporaryGrants[i];
        result.*kEntryFlags[i] = grant && grant->expireInMinutes.value_or(0) > 0 && grant->value.value_or(false);
    }
    return result;
}

EntryPermission EntryPermission::mergeVaultPermission(const std::optional<VaultPermission>& vault) const
{
    EntryPermission result;
    for (std::size_t i = 0; i < std::size(kEntryFlags); ++i)
        result.*kEntryFlags[i] = isTrue(this->*kEntryFlags[i]) || (vault && isTrue((*vault).*kVaultFlagsForEntry[i]));
    return result;
}

bool EntryPermission::allows(EntryPermissionType type) const
{
    static constexpr Flag EntryPermission::*kByType[] = {
        &EntryPermission::viewEntries,          &EntryPermission::addEntries,
        &EntryPermission::editEntries,          &EntryPermission::deleteEntries,
        &EntryPermission::executeEntries,       &EntryPermission::viewPassword,
        &EntryPermission::viewPasswordHistory,  &EntryPermission::manageAttachments,
        &EntryPermission::manageDocumentation,  &EntryPermission::viewEntryLogs,
        &EntryPermission::viewEntryHistory,     &EntryPermission::viewSensitive,
        &EntryPermission::viewSensitiveHistory, &EntryPermission::forceCheckin,
        &EntryPermission::approveCheckout,      &EntryPermission::temporaryAccessApprover,
    };
    const int index = enumIndex(type);
    return index >= 0 && isTrue(this->*kByType[index]);
}

EntryPermissionRole EntryPermissionRole::fromEntryPermission(const std::optional<QString>& roleId, const EntryPermission& set)
{
    EntryPermissionRole role;
    for (auto flag : kEntryFlags)
        role.*flag = set.*flag;
    role.roleId = roleId;
    return role;
}

Result<void> EntryPermissions::rebuildMapsFromCompanions()
{
    if (auto r = rebuildMap(isarGroups, groups); !r.ok())
        return r;
    return rebuildMap(isarUsers, users);
}

// ---- vault sets --------------------------------------------------------------------------

VaultPermission VaultPermission::empty()
{
    VaultPermission set;
    for (auto flag : kVaultFlags)
        set.*flag = false;
    return set;
}

VaultPermission VaultPermission::admin()
{
    VaultPermission set;
    for (auto flag : kVaultFlags)
        set.*flag = true;
    return set;
}

Result<VaultPermission> VaultPermission::merge(const VaultPermission& first, const VaultPermission& second)
{
    VaultPermission result;
    for (auto flag : kVaultFlags) {
        if (!(first.*flag))
            return unsetFlagError();
        if (*(first.*flag)) {
            result.*flag = true;
        } else {
            if (!(second.*flag))
                return unsetFlagError();
            result.*flag = second.*flag;
        }
    }
    return result;
}

Result<VaultPermission> VaultPermission::tripleMerge(const VaultPermission& first, const VaultPermission& role,
                                                     const VaultPermission& third)
{
    VaultPermission result;
    for (auto flag : kVaultFlags) {
        if (!(first.*flag))
            return unsetFlagError();
        if (*(first.*flag)) {
            result.*flag = true;
            continue;
        }
        if (!(role.*flag))
            return unsetFlagError();
        if (*(role.*flag)) {
            result.*flag = true;
            continue;
        }
        if (!(third.*flag))
            return unsetFlagError();
        result.*flag = third.*flag;
    }
    return result;
}

VaultPermissionRole VaultPermissionRole::fromVaultPermission(const std::optional<QString>& roleId, const VaultPermission& set)
{
    VaultPermissionRole role;
    static_cast<VaultPermission&>(role) = VaultPermission::empty();
    role.roleId = roleId;
    for (auto flag : kVaultFlags) {
        // The check-in and check-out approvals are not part of a role made from a set.
        if (flag == &VaultPermission::forceCheckin || flag == &VaultPermission::approveCheckout)
            continue;
        role.*flag = set.*flag;
    }
    return role;
}

bool VaultPermissionRole::isVaultOperator() const
{
    return isTrue(executeEntries) && isTrue(viewVault);
}

bool VaultPermissionRole::isVaultContributor() const
{
    return isTrue(addEntries) && isTrue(editEntries) && isTrue(deleteEntries) && isTrue(viewPassword)
        && isTrue(viewPasswordHistory) && isTrue(manageAttachments) && isTrue(manageDocumentation)
        && isTrue(viewEntryLogs) && isTrue(viewEntryHistory) && isVaultOperator();
}

bool VaultPermissionRole::isVaultManager() const
{
    return isTrue(clearHistory) && isTrue(manageVault) && isTrue(viewActivityLogs) && isTrue(viewDeletedEntries)
        && isTrue(restoreEntries) && isTrue(exportEntries) && isVaultContributor();
}

VaultPermissions VaultPermissions::empty()
{
    VaultPermissions p;
    p.users.emplace();
    p.groups.emplace();
    return p;
}

Result<void> VaultPermissions::rebuildMapsFromCompanions()
{
    if (auto r = rebuildMap(isarUsers, users); !r.ok())
        return r;
    return rebuildMap(isarGroups, groups);
}

// ---- system sets -------------------------------------------------------------------------

bool SystemPermission::hasAdminPermission() const
{
    for (auto flag : kAdminFlags)
        if (isTrue(this->*flag))
            return true;
    return false;
}

Result<void> SystemPermissions::rebuildMapsFromCompanions()
{
    if (auto r = rebuildMap(isarUsers, users); !r.ok())
        return r;
    return rebuildMap(isarGroups, groups);
}

bool userHasAtLeastOneAdminPermission(const SystemPermissions& permissions, const std::optional<QString>& userId,
                                      const QList<Group>& groups)
{
    if (!userId)
        return false;
    if (permissions.users && permissions.users->contains(*userId))
        return permissions.users->find(*userId)->hasAdminPermission();
    for (const Group& group : groups) {
        if (!group.userIds || !group.userIds->contains(std::optional<QString>(*userId)))
            continue;
        // Only the first group that lists the user counts.
        if (!group.id || !permissions.groups)
            return false;
        const SystemPermission* set = permissions.groups->find(*group.id);
        return set && set->hasAdminPermission();
    }
    return false;
}

} // namespace korvane::records
