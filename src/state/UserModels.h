#pragma once
// The signed-in Business user and the organisation's users, the user groups, the feature profile
// the interface follows, and the named permission sets the permission editors compare with.
#include "records/cloud/CloudEnums.h"
#include "records/cloud/EntryPermission.h"
#include "records/cloud/User.h"
#include "records/cloud/VaultPermission.h"
#include "records/local/DecryptedEntry.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class DataSource;
class DataSources;
class LocalDatabaseService;
class OfflineNotifier;

/// The user and group filters: both sides trimmed and lower-cased; a record without a name
/// passes only "NotEqual"; an unknown mode keeps every record.
bool passesNameFilter(const std::optional<QString>& name, const QString& text, const QString& mode);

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

class UserModel : public QObject {
    Q_OBJECT
public:
    /// `sources`: the Business source answers the user requests; `cache` keeps the user for
    /// offline starts.
    UserModel(DataSources& sources, const OfflineNotifier& offline, UsageProfileModel& profiles,
              const LocalDatabaseService& cache, QObject* parent = nullptr);

    QCoro::Task<std::optional<records::AuthenticatedUser>> getCurrentUser(std::optional<QString> userId = {},
                                                                         bool forceHttpCall = false);
    void setCurrentUser(const std::optional<records::AuthenticatedUser>& user);
    const std::optional<records::AuthenticatedUser>& currentUser() const { return m_currentUser; }
    const std::optional<QString>& currentUserId() const { return m_currentUserId; }
    void setCurrentUserId(const std::optional<QString>& id) { m_currentUserId = id; }

    QCoro::Task<QList<records::User>> getAll();
    QCoro::Task<QList<records::User>> getUsers();
    QCoro::Task<QList<records::User>> getApplicationUsers();
    QCoro::Task<std::optional<records::User>> getUserById(QString userId);
    const QList<records::User>& users() const { return m_users; }

    QString filterText;
    QString filterMode = QStringLiteral("Contains");

    /// Names with diacritics removed, then lower-cased, by UTF-16 code units.
    static void sortByName(QList<records::User>& users);

Q_SIGNALS:
    void changed();

private:
    DataSources& m_sources;
    const OfflineNotifier& m_offline;
    UsageProfileModel& m_profiles;
    const LocalDatabaseService& m_cache;
    QList<records::User> m_users;
    std::optional<records::AuthenticatedUser> m_currentUser;
    std::optional<QString> m_currentUserId;
};

/// The name of the user who locked the entry for editing (who checked it out); none when it is
/// not locked (checked out) or the user cannot be found.
QCoro::Task<std::optional<QString>> getLockedCreatorName(records::DecryptedEntry entry, UserModel& users);
QCoro::Task<std::optional<QString>> getCheckoutCreatorName(records::DecryptedEntry entry, UserModel& users);

class GroupModel : public QObject {
    Q_OBJECT
public:
    explicit GroupModel(DataSource& source, QObject* parent = nullptr) : QObject(parent), m_source(source) {}
    QCoro::Task<QList<records::Group>> getAll();
    const QList<records::Group>& groups() const { return m_groups; }
    bool isLoading() const { return m_loading; }
    QString filterText;
    QString filterMode = QStringLiteral("Contains");

Q_SIGNALS:
    void changed();

private:
    DataSource& m_source;
    QList<records::Group> m_groups;
    bool m_loading = false;
};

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
