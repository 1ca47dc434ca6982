// The rules of the condensed entries that are not reading or writing: merging two sets of rights
// and the check-out test.
#include "records/server/PartialConnection.h"

namespace korvane::records {

namespace {

using Right = bool PartialConnectionPermissions::*;

constexpr Right kRights[] = {
    &PartialConnectionPermissions::canView,
    &PartialConnectionPermissions::canAdd,
    &PartialConnectionPermissions::canEdit,
    &PartialConnectionPermissions::canEditHandbook,
    &PartialConnectionPermissions::canDeleteHandbook,
    &PartialConnectionPermissions::canEditInformation,
    &PartialConnectionPermissions::canExecute,
    &PartialConnectionPermissions::canDelete,
    &PartialConnectionPermissions::canViewConnectionHistory,
    &PartialConnectionPermissions::canViewHandbook,
    &PartialConnectionPermissions::canCopyPassword,
    &PartialConnectionPermissions::canViewPassword,
    &PartialConnectionPermissions::canViewPasswordHistory,
    &PartialConnectionPermissions::canViewAttachments,
    &PartialConnectionPermissions::canManageAttachments,
    &PartialConnectionPermissions::canEditSecurity,
    &PartialConnectionPermissions::canViewServerLogs,
    &PartialConnectionPermissions::canExport,
    &PartialConnectionPermissions::canMove,
    &PartialConnectionPermissions::canCreateTemporaryAccessRequest,
    &PartialConnectionPermissions::canGrantTemporaryAccess,
    &PartialConnectionPermissions::canViewSensitiveInformation,
};

} // namespace

PartialConnectionPermissions PartialConnectionPermissions::merge(const PartialConnectionPermissions* first,
                                                                 const PartialConnectionPermissions* second)
{
    PartialConnectionPermissions merged;
    for (const Right right : kRights)
        merged.*right = (first && first->*right) || (second && second->*right);
    return merged;
}

bool PartialConnectionModel::isCheckedOutByCurrentUser(const QString& userId) const
{
    // One and the same state must be the user's check-out: another user's check-out beside the
    // user's own edit lock is no check-out of the user's (it would show them a secret that someone
    // else holds).
    if (!connectionStateInformationDetail)
        return false;
    for (const ConnectionStateInformationDetail& detail : *connectionStateInformationDetail)
        if (detail.state == ConnectionStateType::CheckOut && detail.connectionID && detail.userID && *detail.userID == userId)
            return true;
    return false;
}

} // namespace korvane::records
