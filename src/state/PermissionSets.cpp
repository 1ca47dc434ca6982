#include "state/PermissionSets.h"

#include <QJsonDocument>

namespace korvane {

using namespace records;

namespace {
QJsonObject trueKeys(std::initializer_list<const char*> keys, QJsonObject base = {})
{
    for (const char* key : keys)
        base.insert(QString::fromLatin1(key), true);
    return base;
}
} // namespace

QJsonObject PermissionModel::restrictedVaultPermissions() { return trueKeys({"viewVault"}); }

bool PermissionModel::isRestricted(QJsonObject& map)
{
    map.remove(QStringLiteral("roleId"));
    // The set written out: "viewVault" true and the other 22 keys null.
    VaultPermission written;
    written.viewVault = true;
    return map == QJsonDocument::fromJson(written.toJson()).object();
}

QJsonObject EntryPermissionModel::readerPermissions() { return trueKeys({"viewEntries"}); }
QJsonObject EntryPermissionModel::privilegedReaderPermissions() { return trueKeys({"viewSensitive"}, readerPermissions()); }
QJsonObject EntryPermissionModel::operatorPermissions() { return trueKeys({"executeEntries"}, privilegedReaderPermissions()); }
QJsonObject EntryPermissionModel::privilegedOperatorPermissions() { return trueKeys({"viewPassword"}, operatorPermissions()); }
QJsonObject EntryPermissionModel::contributorPermissions()
{
    return trueKeys({"addEntries", "editEntries", "deleteEntries", "viewPasswordHistory", "manageAttachments",
                     "manageDocumentation", "viewEntryLogs", "viewEntryHistory", "viewSensitiveHistory"},
                    privilegedOperatorPermissions());
}
QJsonObject EntryPermissionModel::managerPermissions()
{
    return trueKeys({"forceCheckin", "temporaryAccessApprover"}, contributorPermissions());
}

bool EntryPermissionModel::isManager(const QJsonObject& map)
{
    // The manager set written out with all sixteen keys: its fifteen true, "approveCheckout" unset.
    EntryPermission manager;
    const QJsonObject set = managerPermissions();
    manager.addEntries = set.contains("addEntries") ? std::optional<bool>(true) : std::nullopt;
    manager.deleteEntries = set.contains("deleteEntries") ? std::optional<bool>(true) : std::nullopt;
    manager.editEntries = set.contains("editEntries") ? std::optional<bool>(true) : std::nullopt;
    manager.executeEntries = set.contains("executeEntries") ? std::optional<bool>(true) : std::nullopt;
    manager.manageAttachments = set.contains("manageAttachments") ? std::optional<bool>(true) : std::nullopt;
    manager.manageDocumentation = set.contains("manageDocumentation") ? std::optional<bool>(true) : std::nullopt;
    manager.viewEntries = set.contains("viewEntries") ? std::optional<bool>(true) : std::nullopt;
    manager.viewEntryHistory = set.contains("viewEntryHistory") ? std::optional<bool>(true) : std::nullopt;
    manager.viewEntryLogs = set.contains("viewEntryLogs") ? std::optional<bool>(true) : std::nullopt;
    manager.viewPassword = set.contains("viewPassword") ? std::optional<bool>(true) : std::nullopt;
    manager.viewPasswordHistory = set.contains("viewPasswordHistory") ? std::optional<bool>(true) : std::nullopt;
    manager.viewSensitive = set.contains("viewSensitive") ? std::optional<bool>(true) : std::nullopt;
    manager.viewSensitiveHistory = set.contains("viewSensitiveHistory") ? std::optional<bool>(true) : std::nullopt;
    manager.forceCheckin = set.contains("forceCheckin") ? std::optional<bool>(true) : std::nullopt;
    manager.temporaryAccessApprover = set.contains("temporaryAccessApprover") ? std::optional<bool>(true) : std::nullopt;
    return map == QJsonDocument::fromJson(manager.toJson()).object();
}

} // namespace korvane
