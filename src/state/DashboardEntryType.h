#pragma once
// The entry kinds of the dashboards' chart.
#include "core/EnumTable.h"

namespace korvane {

#define KORVANE_DASHBOARD_ENTRY_TYPE(X)                                                            \
    X(Information, 0) X(Folder, 1) X(Credential, 2) X(Document, 3) X(Session, 4) X(SessionTool, 5) \
    X(Shortcut, 6) X(VPN, 7) X(BeyondTrustPasswordSafe, 8) X(BeyondTrustPasswordSafeDashboard, 9)
KORVANE_ENUM(DashboardEntryType, KORVANE_DASHBOARD_ENTRY_TYPE)

} // namespace korvane
