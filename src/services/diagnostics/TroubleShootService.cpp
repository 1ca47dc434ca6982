#include "services/diagnostics/TroubleShootService.h"

#include "core/AppLocalizations.h"
#include "core/JsonPath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvane {

using namespace records;

namespace {

struct Finding {
    std::int64_t bit;
    EntryTroubleshoot troubleshoot;
};

const QList<Finding>& findings()
{
    using P = EntryTroubleshootPriority;
    static const QList<Finding> table = {
        {TroubleShootService::InvalidData, {P::High, "TheEntryDataIsInvalid", "RevertToAPreviousVersion"}},
        {TroubleShootService::InvalidKeys,
         {P::High, "TheEntryPasswordKeyOrSensitiveKeyIsInvalid",
          "EditTheEntryChangeAllPasswordsOrSensitivesValuesSaveOrRevertToPreviousVersion"}},
        {TroubleShootService::WrongType, {P::High, "TheEntryTypeIsWrong", "ForceAnEntryUpdateByEditingTheEntryChangeValueSaveIt"}},
        {TroubleShootService::KeysNotSet,
         {P::Medium, "TheEntryDontHavePasswordOrSensitiveKeySet", "ForceAnEntryUpdateByEditingTheEntryChangeValueSaveIt"}},
        {TroubleShootService::ParentNotFound, {P::Medium, "TheParentEntryIsNotFound", "MoveTheEntryByChoosingNewFolder"}},
        {TroubleShootService::VaultVersionMismatch,
         {P::Medium, "TheEntryVaultMismatchCurrentVaultVersion", "ForceAnEntryUpdateByEditingTheEntryChangeValueSaveIt"}},
        {TroubleShootService::ConnectionTypeNotSet,
         {P::Low, "TheEntryConnectionTypeIsNotSet", "ForceAnEntryUpdateByEditingTheEntryChangeValueSaveIt"}},
    };
    return table;
}

void setBit(DecryptedEntry& entry, std::int64_t bit) { entry.unhealthyFlags = entry.unhealthyFlags.value_or(0) | bit; }
bool hasBit(const DecryptedEntry& entry, std::int64_t bit) { return (entry.unhealthyFlags.value_or(0) & bit) != 0; }

} // namespace

void TroubleShootService::basicTroubleShoot(DecryptedEntry& entry, const QList<DecryptedEntry>* vaultEntries, const Vault& vault)
{
    const EntryMetaData* meta = entry.metadata ? &*entry.metadata : nullptr;
    if (meta && meta->type == std::optional<std::int64_t>(2))
        return; // shortcuts are not checked
    if (!entry.connection)
        setBit(entry, InvalidData);
    if (hasBit(entry, InvalidData) || !meta)
        return;

    if (vault.version == std::optional<std::int64_t>(2) && meta->vaultVersion.value_or(1) != 2)
        setBit(entry, VaultVersionMismatch);
    const std::int64_t kinds = std::int64_t(enumMembers<ConnectionType>().size());
    if (!meta->connectionType || *meta->connectionType < 0 || *meta->connectionType >= kinds)
        setBit(entry, ConnectionTypeNotSet);

    const std::optional<ConnectionType> kind = entry.connection->connectionType();
    const std::optional<std::int64_t> type = meta->type;
    if (kind == ConnectionType::Root && type == std::optional<std::int64_t>(4)) {
        entry.unhealthyFlags = 0; // the vault root
    } else {
        const std::int64_t expected = kind == ConnectionType::Group ? 1 : kind == ConnectionType::Shortcut ? 2 : 0;
        if (type != std::optional<std::int64_t>(expected))
            setBit(entry, WrongType);
    }

    if (meta->parentId) {
        bool found = false;
        if (vaultEntries)
            for (const DecryptedEntry& other : *vaultEntries)
                if (other.id == meta->parentId) {
                    found = true;
                    break;
                }
        if (!found)
            setBit(entry, ParentNotFound);
    }
}

QJsonValue TroubleShootService::cleanJson(const QJsonValue& value)
{
    if (value.isObject()) {
        QJsonObject cleaned;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QJsonValue v = cleanJson(it.value());
            if (!v.isNull() && !v.isUndefined())
                cleaned.insert(it.key(), v);
        }
        return cleaned.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(cleaned);
    }
    if (value.isArray()) {
        QJsonArray cleaned;
        for (const QJsonValue item : value.toArray()) {
            const QJsonValue v = cleanJson(item);
            if (!v.isNull() && !v.isUndefined())
                cleaned.append(v);
        }
        return cleaned.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(cleaned);
    }
    if (value.isString() && value.toString().isEmpty())
        return QJsonValue(QJsonValue::Null);
    return value;
}

QCoro::Task<void> TroubleShootService::advanceTroubleshoot(DecryptedEntry& entry, Vault vault, AdvancedHooks hooks,
                                                           bool metadataKeyIsNotSet)
{
    if (hasBit(entry, InvalidData) || (entry.metadata && entry.metadata->type == std::optional<std::int64_t>(2)))
        co_return;
    const QString vaultId = vault.id.value_or(QString());
    if (metadataKeyIsNotSet && hooks.requestMissingKeys)
        hooks.requestMissingKeys(entry, vaultId); // finishes later; this check sees the metadata as it is
    if (!entry.metadata || !entry.metadata->passwordKey || !entry.metadata->sensitiveKey) {
        setBit(entry, KeysNotSet);
        co_return;
    }
    if (!entry.connection || !hooks.resolvePassword)
        co_return;
    const QJsonValue payload = cleanJson(QJsonDocument::fromJson(entry.connection->toJson()).object());

    bool invalid = false;
    for (const QString& text : hooks.passwordPaths) {
        auto path = JsonPath::compile(text);
        if (!path.ok())
            continue;
        for (const QJsonValue& value : path->evaluate(payload)) {
            if (!value.isString())
                continue;
            const Result<std::optional<QString>> resolved = co_await hooks.resolvePassword(vaultId, entry, value.toString());
            if (resolved.ok() && !resolved.value())
                invalid = true; // a resolution that fails with an error is skipped
        }
    }
    if (!invalid) {
        for (const QString& text : hooks.sensitivePaths) {
            auto path = JsonPath::compile(QStringLiteral("$.") + text);
            if (!path.ok())
                continue;
            for (const QJsonValue& value : path->evaluate(payload)) {
                if (!value.isString())
                    continue;
                const Result<std::optional<QString>> resolved = co_await hooks.resolvePassword(vaultId, entry, value.toString());
                if (!resolved.ok() || !resolved.value())
                    invalid = true;
            }
        }
    }
    if (invalid)
        setBit(entry, InvalidKeys);
}

int TroubleShootService::getEntryTroubleshootAnalysisCount(const DecryptedEntry& entry)
{
    int count = 0;
    for (const Finding& f : findings())
        if (hasBit(entry, f.bit))
            ++count;
    return count;
}

QList<EntryTroubleshoot> TroubleShootService::getEntryTroubleshootAnalysisMessages(const DecryptedEntry& entry)
{
    QList<EntryTroubleshoot> out;
    for (const Finding& f : findings())
        if (hasBit(entry, f.bit))
            out.append(f.troubleshoot);
    return out;
}

QRgb TroubleShootService::priorityColor(EntryTroubleshootPriority priority)
{
    switch (priority) {
    case EntryTroubleshootPriority::Low:
        return 0xFF4CAF50;
    case EntryTroubleshootPriority::Medium:
        return 0xFFFFCC00;
    case EntryTroubleshootPriority::High:
        return 0xFFF44336;
    }
    return 0;
}

QString TroubleShootService::legendKey(EntryTroubleshootPriority priority)
{
    switch (priority) {
    case EntryTroubleshootPriority::Low:
        return QStringLiteral("lblLowPriority");
    case EntryTroubleshootPriority::Medium:
        return QStringLiteral("lblMediumPriority");
    case EntryTroubleshootPriority::High:
        return QStringLiteral("lblHighPriority");
    }
    return {};
}

QString TroubleShootService::getLegend(EntryTroubleshootPriority priority)
{
    const QString key = legendKey(priority);
    return key.isEmpty() ? QString() : AppLocalizations::of().translate(key);
}

} // namespace korvane
