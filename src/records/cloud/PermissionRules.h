#pragma once
// Rules on permission sets that involve more than one record.
#include "records/cloud/SystemPermission.h"
#include "records/cloud/User.h"

namespace korvane::records {

/// Whether the user holds at least one administration right: from the user's own set when the
/// organisation has one for the user, else from the first group (in list order) that lists the
/// user. Every absent part (map, set, group, member list, user id) answers false.
bool userHasAtLeastOneAdminPermission(const SystemPermissions& permissions, const std::optional<QString>& userId,
                                      const QList<Group>& groups);

} // namespace korvane::records
