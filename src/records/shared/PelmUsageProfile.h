#pragma once
// The server spaces' interface profile. It shares its name with the cloud one
// (records::UsageProfile) and prints the same way, but has a member of its own (HelpDesk), so the
// position of BusinessUser differs: the two are distinct types in distinct namespaces.
#include "core/EnumTable.h"

namespace korvane::records::pelm {

#define KORVANE_PELM_USAGE_PROFILE(X) X(Default, 0) X(ITProfessional, 1) X(HelpDesk, 2) X(BusinessUser, 3)
KORVANE_ENUM(UsageProfile, KORVANE_PELM_USAGE_PROFILE)

} // namespace korvane::records::pelm
