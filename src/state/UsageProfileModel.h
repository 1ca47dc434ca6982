#pragma once
// The feature profile the interface follows: the user's, else the organisation's.
#include "records/cloud/CloudEnums.h"
#include "records/server/UsageProfiles.h"
#include <QObject>
#include <optional>
#include <variant>

namespace korvane {

/// The profile in force: one of the two kinds, each with its own flags and JSON form.
struct ActiveUsageProfile {
    std::variant<records::ITProfessionalUsageProfile, records::BusinessUserUsageProfile> profile;

    static ActiveUsageProfile itProfessional() { return {records::ITProfessionalUsageProfile::create()}; }
    static ActiveUsageProfile businessUser() { return {records::BusinessUserUsageProfile::create()}; }

    records::UsageProfile kind() const
    {
        return std::holds_alternative<records::ITProfessionalUsageProfile>(profile) ? records::UsageProfile::ITProfessional
                                                                                    : records::UsageProfile::BusinessUser;
    }
    /// The flags the features read (`sessionTypeEnabled`, `dashboardEnabled`...): the profile's own.
    const records::BaseUsageProfile& flags() const
    {
        return std::visit([](const auto& p) -> const records::BaseUsageProfile& { return p; }, profile);
    }
    /// The profile's JSON, in its kind's key order.
    QByteArray toJson() const
    {
        return std::visit([](const auto& p) { return p.toJson(); }, profile);
    }
    bool operator==(const ActiveUsageProfile&) const = default;
};

class UsageProfileModel : public QObject {
    Q_OBJECT
public:
    explicit UsageProfileModel(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<ActiveUsageProfile>& currentProfile() const { return m_current; }
    void updateUserprofile(std::optional<records::UsageProfile> profile);
    void updateSystemProfile(std::optional<records::UsageProfile> profile);
    void refreshViews() { Q_EMIT rebuild(true); }

Q_SIGNALS:
    void changed();
    void rebuild(bool value);

private:
    void apply(std::optional<records::UsageProfile> user, std::optional<records::UsageProfile> system);

    std::optional<ActiveUsageProfile> m_current;
    std::optional<records::UsageProfile> m_user;
    std::optional<records::UsageProfile> m_system;
};

} // namespace korvane
