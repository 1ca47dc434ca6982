#include "records/cloud/PermissionRules.h"

#include "records/cloud/EntryPermission.h"
#include "records/cloud/VaultPermission.h"

#include <array>
#include <functional>
#include <initializer_list>

namespace korvane::records {

namespace {

using Flag = std::optional<bool>;

// The entry flags in declaration order, each with the temporary grant and the vault flag of its name.
struct EntryFlag {
    Flag EntryPermission::*entry;
    Nested<ExpireBool> EntryTemporaryPermission::*grant;
    Flag VaultPermission::*vault;
};
#define KORVANE_ENTRY_FLAG(name) EntryFlag{&EntryPermission::name, &EntryTemporaryPermission::name, &VaultPermission::name}
constexpr EntryFlag kEntryFlagNames[] = {
    KORVANE_ENTRY_FLAG(addEntries),           KORVANE_ENTRY_FLAG(deleteEntries),
    KORVANE_ENTRY_FLAG(editEntries),          KORVANE_ENTRY_FLAG(executeEntries),
    KORVANE_ENTRY_FLAG(manageAttachments),    KORVANE_ENTRY_FLAG(manageDocumentation),
    KORVANE_ENTRY_FLAG(viewEntries),          KORVANE_ENTRY_FLAG(viewEntryHistory),
    KORVANE_ENTRY_FLAG(viewEntryLogs),        KORVANE_ENTRY_FLAG(viewPassword),
    KORVANE_ENTRY_FLAG(viewPasswordHistory),  KORVANE_ENTRY_FLAG(viewSensitive),
    KORVANE_ENTRY_FLAG(viewSensitiveHistory), KORVANE_ENTRY_FLAG(forceCheckin),
    KORVANE_ENTRY_FLAG(approveCheckout),      KORVANE_ENTRY_FLAG(temporaryAccessApprover),
};
#undef KORVANE_ENTRY_FLAG

// The entry set's own column of that table.
constexpr auto kEntryFlags = [] {
    std::array<Flag EntryPermission::*, std::size(kEntryFlagNames)> flags{};
    for (std::size_t i = 0; i < flags.size(); ++i)
        flags[i] = kEntryFlagNames[i].entry;
    return flags;
}();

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

// ---- on any set and its flag table -----------------------------------------------------------

/// A set whose listed flags all hold `value`.
template <typename Set, typename Flags>
Set withAll(const Flags& flags, bool value)
{
    Set set;
    for (auto flag : flags)
        set.*flag = value;
    return set;
}

/// The listed flags copied as they stand (unset stays unset).
template <typename Set, typename Flags>
void copyFlags(const Flags& flags, const Set& from, Set& to)
{
    for (auto flag : flags)
        to.*flag = from.*flag;
}

/// Flag-wise OR in the order given: the first set holding true wins, else the last set's flag
/// as it stands. A set asked about an unset flag fails the merge.
template <typename Set, typename Flags>
Result<Set> mergeInOrder(const Flags& flags, std::initializer_list<std::reference_wrapper<const Set>> sets)
{
    Set result;
    for (auto flag : flags) {
        std::size_t asked = 0;
        for (const Set& set : sets) {
            const Flag& value = set.*flag;
            if (!value)
                return Error{QStringLiteral("a vault permission set with an unset flag cannot be merged")};
            if (*value || ++asked == sets.size()) {
                result.*flag = *value;
                break;
            }
        }
    }
    return result;
}

template <typename V>
struct MapValue {
    using Record = V;
    static constexpr bool nullable = false;
};
// Vault maps may hold null under a user or group id: kept as no role.
template <typename V>
struct MapValue<Nested<V>> {
    using Record = V;
    static constexpr bool nullable = true;
};

/// Fills a map from its cache companion (entries it already holds stay unless replaced).
template <typename V>
Result<void> rebuildMap(const std::optional<IsarMapEntity>& entity, std::optional<OrderedMap<V>>& map)
{
    if (!entity)
        return Result<void>::success();
    OrderedMap<V> rebuilt = map.value_or(OrderedMap<V>());
    for (const auto& [key, raw] : entity->map()) {
        if constexpr (MapValue<V>::nullable) {
            if (raw.json == "null") {
                rebuilt.insert(key, V());
                continue;
            }
        }
        auto value = MapValue<V>::Record::fromJson(raw.json);
        if (!value.ok())
            return value.error();
        rebuilt.insert(key, std::move(value).value());
    }
    map = std::move(rebuilt);
    return Result<void>::success();
}

/// Both maps of a set of assignments, in the order given.
template <typename First, typename Second>
Result<void> rebuildMaps(const std::optional<IsarMapEntity>& firstEntity, First& first,
                         const std::optional<IsarMapEntity>& secondEntity, Second& second)
{
    if (auto r = rebuildMap(firstEntity, first); !r.ok())
        return r;
    return rebuildMap(secondEntity, second);
}

} // namespace

// ---- entry sets --------------------------------------------------------------------------

EntryPermission EntryPermission::empty() { return withAll<EntryPermission>(kEntryFlags, false); }

EntryPermission EntryPermission::admin() { return withAll<EntryPermission>(kEntryFlags, true); }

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
    for (const EntryFlag& flag : kEntryFlagNames) {
        if (isTrue(this->*flag.entry)) {
            result.*flag.entry = true;
            continue;
        }
        // The minutes are taken as received: a grant with none left (or none given) is expired,
        // and the expiry is looked at before the value.
        const auto& grant = temporary.*flag.grant;
        result.*flag.entry = grant && grant->expireInMinutes.value_or(0) > 0 && grant->value.value_or(false);
    }
    return result;
}

EntryPermission EntryPermission::mergeVaultPermission(const std::optional<VaultPermission>& vault) const
{
    EntryPermission result;
    for (const EntryFlag& flag : kEntryFlagNames)
        result.*flag.entry = isTrue(this->*flag.entry) || (vault && isTrue((*vault).*flag.vault));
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
    copyFlags<EntryPermission>(kEntryFlags, set, role);
    role.roleId = roleId;
    return role;
}

Result<void> EntryPermissions::rebuildMapsFromCompanions()
{
    return rebuildMaps(isarGroups, groups, isarUsers, users);
}

// ---- vault sets --------------------------------------------------------------------------

VaultPermission VaultPermission::empty() { return withAll<VaultPermission>(kVaultFlags, false); }

VaultPermission VaultPermission::admin() { return withAll<VaultPermission>(kVaultFlags, true); }

Result<VaultPermission> VaultPermission::merge(const VaultPermission& first, const VaultPermission& second)
{
    return mergeInOrder<VaultPermission>(kVaultFlags, {first, second});
}

Result<VaultPermission> VaultPermission::tripleMerge(const VaultPermission& first, const VaultPermission& role,
                                                     const VaultPermission& third)
{
    return mergeInOrder<VaultPermission>(kVaultFlags, {first, role, third});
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
    return rebuildMaps(isarUsers, users, isarGroups, groups);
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
    return rebuildMaps(isarUsers, users, isarGroups, groups);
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
