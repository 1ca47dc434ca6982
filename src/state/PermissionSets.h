#pragma once
// The named permission sets the permission editors compare with, and the holders of a role.
#include "records/cloud/EntryPermission.h"
#include "records/cloud/VaultPermission.h"
#include <QJsonObject>
#include <QList>
#include <QString>

namespace korvane {

/// The vault role sets.
namespace PermissionModel {
/// "viewVault" true, nothing else.
QJsonObject restrictedVaultPermissions();
/// Removes "roleId" from the map (the caller's map changes) and tells whether the rest is the
/// restricted set, written out with all 23 keys.
bool isRestricted(QJsonObject& map);
} // namespace PermissionModel

/// The entry role sets, each adding to the one before.
namespace EntryPermissionModel {
QJsonObject readerPermissions();
QJsonObject privilegedReaderPermissions();
QJsonObject operatorPermissions();
QJsonObject privilegedOperatorPermissions();
QJsonObject contributorPermissions();
QJsonObject managerPermissions();
/// Whether the map is the manager set written out with all 16 keys ("approveCheckout" null).
bool isManager(const QJsonObject& map);
} // namespace EntryPermissionModel

/// A principal that can be given a role: a group or a user.
struct SecurityPrincipal {
    QString id;
    QString name;
    bool isGroup = false;
    bool operator==(const SecurityPrincipal&) const = default;
};

/// The holders of one role in the security editors.
template <typename Role>
struct SecurityRoleModel {
    QList<SecurityPrincipal> available; // the groups, then the users
    QList<SecurityPrincipal> assigned;
    Role role;
};
using EntrySecurityRoleModel = SecurityRoleModel<records::EntryRole>;
using VaultSecurityRoleModel = SecurityRoleModel<records::VaultRole>;

} // namespace korvane
