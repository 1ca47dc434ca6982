#pragma once
// The feature profile the interface follows: the user's, else the organisation's.
#include "records/cloud/CloudEnums.h"
#include <QHash>
#include <QObject>
#include <optional>

namespace korvane {

/// The feature flags of an interface profile; a flag the profile does not set keeps the
/// record's default (on).
struct BaseUsageProfile {
    records::UsageProfile kind = records::UsageProfile::Default;
    QHash<QString, bool> flags;
    bool enabled(const QString& flag) const { return flags.value(flag, true); }
    bool operator==(const BaseUsageProfile&) const = default;
};

class UsageProfileModel : public QObject {
    Q_OBJECT
public:
    explicit UsageProfileModel(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<BaseUsageProfile>& currentProfile() const { return m_current; }
    void updateUserprofile(std::optional<records::UsageProfile> profile);
    void updateSystemProfile(std::optional<records::UsageProfile> profile);
    void refreshViews() { Q_EMIT rebuild(true); }

    static BaseUsageProfile itProfessionalProfile();
    static BaseUsageProfile businessUserProfile();

Q_SIGNALS:
    void changed();
    void rebuild(bool value);

private:
    void apply(std::optional<records::UsageProfile> user, std::optional<records::UsageProfile> system);

    std::optional<BaseUsageProfile> m_current;
    std::optional<records::UsageProfile> m_user;
    std::optional<records::UsageProfile> m_system;
};

} // namespace korvane
