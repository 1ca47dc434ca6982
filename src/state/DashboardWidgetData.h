#pragma once
// One built-in card of the vault dashboards: its id (a lower-case GUID text), title key, kind,
// position and when it shows.
#include "records/server/ServerEnums.h"
#include "records/shared/SharedEnums.h"

#include <QString>

namespace korvane {

struct DashboardWidgetData {
    QString id;
    QString title;
    records::DashboardWidgetType type = records::DashboardWidgetType::Counter;
    int position = 0;
    records::DashboardWidgetVisibility visibility = records::DashboardWidgetVisibility::Default;

    /// "DashboardWidgetVisibility_" and the member.
    QString visibilityKey() const { return QLatin1String("DashboardWidgetVisibility_") + enumName(visibility); }

    /// The entry-types card: a graph, twelfth, always shown.
    static DashboardWidgetData entryTypes()
    {
        return {QStringLiteral("48FD94E8-F737-4079-8DBA-AFF3E9114C2C").toLower(), QStringLiteral("lblEntryTypes"),
                records::DashboardWidgetType::Graph, 12, records::DashboardWidgetVisibility::Always};
    }
    bool operator==(const DashboardWidgetData&) const = default;
};

} // namespace korvane
