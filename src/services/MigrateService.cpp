#include "services/MigrateService.h"

#include <QPointer>

namespace korvane {

using namespace records;

namespace {

bool on(const std::optional<bool>& flag) { return flag == std::optional<bool>(true); }

template <typename Role, typename Change>
void changeRoles(std::optional<OrderedMap<Role>>& map, Change change)
{
    if (!map)
        return;
    OrderedMap<Role> changed;
    for (const auto& [key, value] : *map) {
        Role role = value;
        change(role);
        changed.insert(key, std::move(role));
    }
    map = std::move(changed);
}

// The vault's roles are optional elements; absent ones stay absent.
template <typename Element>
void changeVaultRoles(std::optional<OrderedMap<Element>>& map, const std::function<void(VaultPermissionRole&)>& change)
{
    changeRoles(map, [&](Element& role) {
        if (role)
            change(*role);
    });
}

// One of the five numbered custom fields of the metadata, through the record's accessors.
struct Slot {
    const std::optional<bool>& (ConnectionMetaInformation::*hidden)() const;
    const std::optional<QString>& (ConnectionMetaInformation::*value)() const;
    void (ConnectionMetaInformation::*setValue)(std::optional<QString>);
    const std::optional<QString>& (ConnectionMetaInformation::*safe)() const;
    void (ConnectionMetaInformation::*setSafe)(std::optional<QString>);
};

#define KORVANE_CUSTOM_FIELD_SLOT_(n)                                                                   \
    Slot{&ConnectionMetaInformation::customField##n##Hidden, &ConnectionMetaInformation::customField##n##Value, \
         &ConnectionMetaInformation::setCustomField##n##Value,                                          \
         &ConnectionMetaInformation::safeCustomField##n##ValueSensitive,                                \
         &ConnectionMetaInformation::setSafeCustomField##n##ValueSensitive}
const Slot kSlots[] = {KORVANE_CUSTOM_FIELD_SLOT_(1), KORVANE_CUSTOM_FIELD_SLOT_(2), KORVANE_CUSTOM_FIELD_SLOT_(3),
                       KORVANE_CUSTOM_FIELD_SLOT_(4), KORVANE_CUSTOM_FIELD_SLOT_(5)};
#undef KORVANE_CUSTOM_FIELD_SLOT_


} // namespace

std::optional<QString> MigrateService::sealValue(const QString& value, const QString& keyBase64) const
{
    if (!m_services.encryptDataBytes || !m_services.writeSecurePasswordOrSensitive)
        return std::nullopt;
    const QByteArray key = QByteArray::fromBase64(keyBase64.toLatin1());
    if (key.isEmpty())
        return std::nullopt;
    // UTF-8: every character survives the round trip.
    const auto sealed = m_services.encryptDataBytes(value.toUtf8(), key);
    if (!sealed)
        return std::nullopt;
    return m_services.writeSecurePasswordOrSensitive(QString::fromLatin1(sealed->toBase64()), 0);
}

QCoro::Task<std::optional<QString>> MigrateService::sensitiveKeyOf(const DecryptedEntry& entry, QString vaultId)
{
    if (entry.metadata && entry.metadata->sensitiveKey && !entry.metadata->sensitiveKey->isEmpty())
        co_return std::optional<QString>(*entry.metadata->sensitiveKey);
    if (!m_services.getPasswordOrSensitiveKey || !entry.id)
        co_return std::optional<QString>();
    co_return co_await m_services.getPasswordOrSensitiveKey(vaultId, *entry.id, 0);
}

QCoro::Task<void> MigrateService::migrateDefaultCustomFieldToSensitive(DecryptedEntry& entry, QString vaultId)
{
    MigrateService self(m_services);
    const std::optional<QString> key = co_await self.sensitiveKeyOf(entry, vaultId);
    if (!entry.connection || !entry.connection->metaInformation())
        co_return;
    ConnectionMetaInformation& meta = *entry.connection->editMetaInformation();
    for (const Slot& slot : kSlots) {
        const std::optional<QString>& value = (meta.*slot.value)();
        if (!on((meta.*slot.hidden)()) || (meta.*slot.safe)().has_value() || !value.has_value() || !key)
            continue;
        // The plain value goes only once its encrypted copy is in place.
        if (auto sealed = self.sealValue(*value, *key)) {
            (meta.*slot.setSafe)(std::move(sealed));
            (meta.*slot.setValue)(QString());
        }
    }
}

void MigrateService::migratePermissionToPermissionRole(OrderedMap<EntryPermissionRole>& map, const QString& id,
                                                       const QList<EntryRole>& roles)
{
    const EntryPermissionRole* stored = map.find(id);
    if (!stored)
        return;
    for (const EntryRole& role : roles) {
        if (role.permission && stored->isEquals(*role.permission)) {
            EntryPermissionRole linked = *stored;
            linked.roleId = role.id;
            map.insert(id, linked);
            return;
        }
    }
}

QCoro::Task<std::optional<MigrateService::Outcome>> MigrateService::migrateVaultToLatest(QList<DecryptedEntry> entries,
                                                                                        std::optional<Vault> vault,
                                                                                        std::optional<AuthenticatedUser> user,
                                                                                        std::function<void(int)> progress)
{
    // This object may be gone once the first request is out: everything below uses a copy.
    MigrateService self(m_services);
    const Services& services = self.m_services;
    if (services.keepAwake)
        services.keepAwake(true);
    if (!vault) {
        if (services.keepAwake)
            services.keepAwake(false);
        co_return std::optional<Outcome>();
    }

    // Everything is changed on copies; the caller's records are replaced once the server answered.
    Vault migrated = *vault;
    const std::int64_t version = migrated.version.value_or(1);
    if (version == 2 || version == 4) {
        if (migrated.vaultPermissions) {
            const auto grant = [](VaultPermissionRole& role) {
                if (on(role.clearHistory) && on(role.manageVault) && on(role.viewActivityLogs) && on(role.viewDeletedEntries) &&
                    on(role.restoreEntries) && on(role.exportEntries) && role.isVaultContributor())
                    role.temporaryAccessApprover = true;
            };
            changeVaultRoles(migrated.vaultPermissions->users, grant);
            changeVaultRoles(migrated.vaultPermissions->groups, grant);
        }
        migrated.version = 3;
    }
    if (migrated.version.value_or(1) == 3) {
        if (migrated.vaultPermissions)
            changeVaultRoles(migrated.vaultPermissions->users, [](VaultPermissionRole& role) {
                if (on(role.addEntries) && on(role.editEntries) && on(role.deleteEntries) && on(role.viewPassword) &&
                    on(role.viewPasswordHistory) && on(role.manageAttachments) && on(role.manageDocumentation) &&
                    on(role.viewEntryLogs) && on(role.viewEntryHistory) && role.isVaultOperator())
                    role.viewSensitiveHistory = true;
                if (on(role.executeEntries) && on(role.viewVault))
                    role.viewSensitive = true;
            });
        migrated.version = 5;
    }

    QList<EntryRole> roles;
    if (services.getAllEntryRoles)
        roles = co_await services.getAllEntryRoles();
    const std::optional<QByteArray> dataKey = services.getEncryptionKey ? services.getEncryptionKey() : std::nullopt;
    const QString vaultId = migrated.id.value_or(QString());

    QList<DecryptedEntry> changed = entries;
    QList<Entry> outgoing;
    for (qsizetype i = 0; i < changed.size(); ++i) {
        DecryptedEntry& entry = changed[i];
        const std::int64_t entryVersion = entry.metadata ? entry.metadata->vaultVersion.value_or(1) : 1;
        bool editable = false;
        if (entryVersion < 6 && user && services.canEditEntry)
            editable = co_await services.canEditEntry(*user, migrated, entry);
        if (editable && entry.metadata) {
            EntryMetaData& meta = *entry.metadata;
            if (meta.vaultVersion.value_or(1) <= 4) {
                if (meta.permissions) {
                    const auto grant = [](EntryPermissionRole& role) {
                        if (on(role.addEntries) && on(role.editEntries) && on(role.deleteEntries) && on(role.viewPassword) &&
                            on(role.viewPasswordHistory) && on(role.manageAttachments) && on(role.manageDocumentation) &&
                            on(role.viewEntryLogs) && on(role.viewEntryHistory) && on(role.viewEntries))
                            role.viewSensitiveHistory = true;
                        if (on(role.viewEntries))
                            role.viewSensitive = true;
                    };
                    changeRoles(meta.permissions->users, grant);
                    changeRoles(meta.permissions->groups, grant);
                }
                meta.vaultVersion = 5;
            }
            if (meta.vaultVersion == std::optional<std::int64_t>(5)) {
                co_await self.migrateDefaultCustomFieldToSensitive(entry, vaultId);
                if (entry.connection && entry.connection->metaInformation() && entry.connection->metaInformation()->customFieldEntities()) {
                    for (Nested<CustomFieldEntity>& slot : *entry.connection->editMetaInformation()->editCustomFieldEntities()) {
                        if (!slot)
                            continue;
                        CustomFieldEntity& field = *slot;
                        if (field.customFieldType == CustomFieldType::Hidden && !on(field.customFieldHidden))
                            field.customFieldHidden = true;
                        if (on(field.customFieldHidden) && field.customFieldType != CustomFieldType::Hidden)
                            field.customFieldType = CustomFieldType::Hidden;
                        if (on(field.customFieldHidden) && !field.safeCustomFieldValueSensitive && field.customFieldValue) {
                            const std::optional<QString> key = co_await self.sensitiveKeyOf(entry, vaultId);
                            const auto sealed = key ? self.sealValue(*field.customFieldValue, *key) : std::nullopt;
                            if (sealed) {
                                field.safeCustomFieldValueSensitive = *sealed;
                                field.customFieldValue = QString();
                            }
                        }
                    }
                }
                if (meta.permissions) {
                    if (meta.permissions->users) {
                        const QList<QString> ids = [&] {
                            QList<QString> k;
                            for (const auto& item : *meta.permissions->users)
                                k.append(item.first);
                            return k;
                        }();
                        for (const QString& id : ids)
                            migratePermissionToPermissionRole(*meta.permissions->users, id, roles);
                    }
                    if (meta.permissions->groups) {
                        QList<QString> ids;
                        for (const auto& item : *meta.permissions->groups)
                            ids.append(item.first);
                        for (const QString& id : ids)
                            migratePermissionToPermissionRole(*meta.permissions->groups, id, roles);
                    }
                }
                meta.vaultVersion = 6;
            }
            if (entry.connection)
                entry.connection->setId(entry.id);
            const std::optional<QString> data = services.encryptEntry ? services.encryptEntry(entry) : std::nullopt;
            if (data) {
                Entry out;
                out.id = entry.id;
                out.audit = entry.audit;
                out.metadata = entry.metadata;
                out.sensitiveKey = entry.sensitiveKey;
                out.passwordKey = entry.passwordKey;
                out.data = *data;
                outgoing.append(out);
            }
        }
        if (progress)
            progress(int(double(i) / double(changed.size()) * 100.0));
    }

    Outcome outcome;
    outcome.decryptedEntries = entries;
    outcome.vault = *vault;
    if (outgoing.isEmpty() && migrated.version.value_or(1) >= 6) {
        if (services.keepAwake)
            services.keepAwake(false);
        co_return std::optional<Outcome>(outcome);
    }

    std::optional<MigrateResult> answer;
    if (services.migrateEntries)
        answer = co_await services.migrateEntries(migrated, outgoing);
    if (!answer) {
        // No answer: nothing was migrated, and no version is raised.
        if (services.keepAwake)
            services.keepAwake(false);
        co_return std::optional<Outcome>(outcome);
    }

    outcome.decryptedEntries = changed;
    if (answer->inserted && dataKey && services.buildEntryWithDecryptedData) {
        for (const Entry& inserted : *answer->inserted) {
            const std::optional<DecryptedEntry> decrypted = co_await services.buildEntryWithDecryptedData(inserted, *dataKey);
            if (!decrypted)
                continue;
            const auto it = std::find_if(outcome.decryptedEntries.begin(), outcome.decryptedEntries.end(),
                                         [&](const DecryptedEntry& e) { return e.id == decrypted->id; });
            if (it != outcome.decryptedEntries.end())
                *it = *decrypted;
            else
                outcome.decryptedEntries.append(*decrypted);
        }
    }
    outcome.vault = answer->vault ? *answer->vault : migrated;
    outcome.rejectedEntries = answer->rejected.value_or(QList<Entry>());
    outcome.isMigrated = true;
    if (services.updateVault)
        co_await services.updateVault(outcome.vault);
    if (services.keepAwake)
        services.keepAwake(false);
    co_return std::optional<Outcome>(outcome);
}

} // namespace korvane
