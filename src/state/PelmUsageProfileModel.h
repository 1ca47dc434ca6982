#pragma once
// The usage profile of the signed-in server user: the user's own profile unless it is Default,
// then the server's (from its first user template). ITProfessional, HelpDesk and Default give the
// IT professional's profile, BusinessUser the business user's. Every update builds the profile
// anew and tells the listeners, also when it comes out the same.
#include "records/server/ServerUser.h"
#include "state/UsageProfileModel.h"

#include <QObject>
#include <optional>

namespace korvane {

class PelmUsageProfileModel : public QObject {
    Q_OBJECT
public:
    explicit PelmUsageProfileModel(QObject* parent = nullptr) : QObject(parent) {}

    /// None until the first update.
    const std::optional<ActiveUsageProfile>& usageProfile() const { return m_usageProfile; }
    const std::optional<records::PelmUsageProfile>& userProfile() const { return m_userProfile; }
    const std::optional<records::PelmUsageProfile>& systemProfile() const { return m_systemProfile; }

    void updateUserprofile(records::PelmUsageProfile profile);
    void updateSystemProfile(records::PelmUsageProfile profile);

    /// The profile that applies: the user's unless it is Default (none counts as Default), then
    /// the system's.
    static records::PelmUsageProfile effectiveProfile(std::optional<records::PelmUsageProfile> user,
                                                      std::optional<records::PelmUsageProfile> system);

Q_SIGNALS:
    void changed();

private:
    void updateUsageProfile(std::optional<records::PelmUsageProfile> user, std::optional<records::PelmUsageProfile> system);

    std::optional<ActiveUsageProfile> m_usageProfile;
    std::optional<records::PelmUsageProfile> m_userProfile;
    std::optional<records::PelmUsageProfile> m_systemProfile;
};

} // namespace korvane
