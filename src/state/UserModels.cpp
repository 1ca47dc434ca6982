#include "state/UserModels.h"

#include "storage/LocalDatabaseService.h"
#include "state/ModelHelper.h"
#include "services/DataSource.h"
#include "services/OfflineNotifier.h"

#include <QJsonDocument>
#include <QPointer>
#include <algorithm>

namespace korvane {

using namespace records;

bool passesNameFilter(const std::optional<QString>& name, const QString& text, const QString& mode)
{
    static const QStringList modes = {"Contains", "StartsWith", "DoesNotContains", "EndsWith", "Equals", "NotEqual"};
    if (!modes.contains(mode))
        return true;
    if (!name)
        return mode == QLatin1String("NotEqual");
    const QString value = name->trimmed().toLower();
    const QString filter = text.trimmed().toLower();
    if (mode == QLatin1String("Contains"))
        return value.contains(filter);
    if (mode == QLatin1String("StartsWith"))
        return value.startsWith(filter);
    if (mode == QLatin1String("DoesNotContains"))
        return !value.contains(filter);
    if (mode == QLatin1String("EndsWith"))
        return value.endsWith(filter);
    if (mode == QLatin1String("Equals"))
        return value == filter;
    return value != filter;
}

// ---- usage profile ---------------------------------------------------------------------------

BaseUsageProfile UsageProfileModel::itProfessionalProfile()
{
    BaseUsageProfile p;
    p.kind = UsageProfile::ITProfessional;
    for (const char* flag :
         {"AdvancedModeEnabled", "ContactTypeEnabled", "CredentialManagementTypeEnabled", "DashboardEnabled", "DocumentTypeEnabled",
          "EntryHealthEnabled", "EntryRawDataEnabled", "FolderTypeEnabled", "ImportTypeEnabled", "InformationTypeEnabled",
          "ITAssetManagementTypeEnabled", "SkiffwayTollarinButtonEnabled", "MacroScriptToolTypeEnabled",
          "MiscellaneousTypeEnabled", "RemoteManagementTypeEnabled", "SessionTypeEnabled", "SynchronizerTypeEnabled",
          "TemplateTypeEnabled", "VPNTypeEnabled"})
        p.flags.insert(QString::fromLatin1(flag), true);
    return p;
}

BaseUsageProfile UsageProfileModel::businessUserProfile()
{
    BaseUsageProfile p;
    p.kind = UsageProfile::BusinessUser;
    for (const char* flag :
         {"AdvancedModeEnabled", "CredentialManagementTypeEnabled", "DashboardEnabled", "DocumentTypeEnabled",
          "EntryHealthEnabled", "EntryRawDataEnabled", "ITAssetManagementTypeEnabled", "SkiffwayTollarinButtonEnabled",
          "MacroScriptToolTypeEnabled", "MiscellaneousTypeEnabled", "RemoteManagementTypeEnabled", "SessionTypeEnabled",
          "SynchronizerTypeEnabled", "VPNTypeEnabled"})
        p.flags.insert(QString::fromLatin1(flag), false);
    return p;
}

void UsageProfileModel::updateUserprofile(std::optional<UsageProfile> profile)
{
    m_user = profile;
    apply(profile, std::nullopt);
}

void UsageProfileModel::updateSystemProfile(std::optional<UsageProfile> profile)
{
    m_system = profile;
    apply(std::nullopt, profile);
}

void UsageProfileModel::apply(std::optional<UsageProfile> user, std::optional<UsageProfile> system)
{
    // A stored Default user profile counts as IT professional when the organisation's changes.
    if (!user)
        user = m_user ? (*m_user == UsageProfile::Default ? UsageProfile::ITProfessional : *m_user) : UsageProfile::Default;
    if (!system)
        system = m_system;
    const UsageProfile effective = *user == UsageProfile::Default ? system.value_or(UsageProfile::Default) : *user;
    m_current = effective == UsageProfile::ITProfessional ? itProfessionalProfile() : businessUserProfile();
    Q_EMIT changed();
    Q_EMIT rebuild(true);
}

// ---- users ---------------------------------------------------------------------------------------

UserModel::UserModel(DataSources& sources, const OfflineNotifier& offline, UsageProfileModel& profiles,
                     const LocalDatabaseService& cache, QObject* parent)
    : QObject(parent), m_sources(sources), m_offline(offline), m_profiles(profiles), m_cache(cache)
{
}

void UserModel::sortByName(QList<User>& users)
{
    std::stable_sort(users.begin(), users.end(), [](const User& a, const User& b) {
        return ModelHelper::textLess(ModelHelper::foldedName(a.name.value_or(QString())),
                                     ModelHelper::foldedName(b.name.value_or(QString())));
    });
}

QCoro::Task<std::optional<AuthenticatedUser>> UserModel::getCurrentUser(std::optional<QString> userId, bool forceHttpCall)
{
    QPointer<UserModel> self(this);
    const bool offline = m_offline.isOffline();
    if (!m_currentUser || forceHttpCall) {
        std::optional<AuthenticatedUser> user = co_await m_sources.business().currentUser(userId, forceHttpCall);
        if (!self)
            co_return user;
        const bool personal = m_sources.currentKind() == SourceKind::Personal;
        if (user && user->settings && !personal) {
            const UsageProfile next = user->settings->profile();
            const std::optional<UsageProfile> previous =
                m_currentUser && m_currentUser->settings ? std::optional<UsageProfile>(m_currentUser->settings->profile()) : std::nullopt;
            if (previous != next)
                m_profiles.updateUserprofile(next);
        }
        m_currentUser = user;
        // Kept for offline starts; only what came from the network is written back.
        if (user && !offline)
            (void)m_cache.putUser(*user);
    }
    if (m_currentUser && m_currentUser->id)
        m_currentUserId = m_currentUser->id;
    // A copy: QCoro moves from a non-const lvalue handed to co_return.
    co_return std::optional<AuthenticatedUser>(m_currentUser);
}

void UserModel::setCurrentUser(const std::optional<AuthenticatedUser>& user)
{
    m_currentUser = user;
    m_sources.business().rememberUser(user);
}

QCoro::Task<QList<User>> UserModel::getAll()
{
    QPointer<UserModel> self(this);
    QList<User> users;
    users = co_await m_sources.business().getUsers();
    if (!self)
        co_return users;
    sortByName(users);
    m_users = users;
    Q_EMIT changed();
    co_return users;
}

QCoro::Task<QList<User>> UserModel::getUsers()
{
    QPointer<UserModel> self(this);
    QList<User> all;
    all = co_await m_sources.business().getUsers();
    QList<User> users;
    for (const User& u : all)
        if (u.userType.value_or(0) == 0)
            users.append(u);
    if (!self)
        co_return users;
    m_users = users;
    Q_EMIT changed();
    co_return users;
}

QCoro::Task<QList<User>> UserModel::getApplicationUsers()
{
    QPointer<UserModel> self(this);
    QList<User> all;
    all = co_await m_sources.business().getUsers();
    if (!self)
        co_return QList<User>();
    QList<User> users;
    for (const User& u : all)
        if (u.userType == std::optional<std::int64_t>(1) && passesNameFilter(u.name, filterText, filterMode))
            users.append(u);
    sortByName(users);
    m_users = users;
    Q_EMIT changed();
    co_return users;
}

QCoro::Task<std::optional<User>> UserModel::getUserById(QString userId)
{
    co_return co_await m_sources.business().getUserById(userId);
}

namespace {
QCoro::Task<std::optional<QString>> nameOfAuditUser(Nested<Audit> audit, UserModel& users)
{
    if (!audit || !audit->modifiedBy)
        co_return std::optional<QString>();
    const std::optional<User> user = co_await users.getUserById(*audit->modifiedBy);
    if (!user)
        co_return std::optional<QString>();
    co_return user->name;
}
} // namespace

QCoro::Task<std::optional<QString>> getLockedCreatorName(DecryptedEntry entry, UserModel& users)
{
    if (!entry.resolvedState || entry.resolvedState->isLockedForEdit != std::optional<bool>(true))
        co_return std::optional<QString>();
    co_return co_await nameOfAuditUser(entry.resolvedState->lockedAudit, users);
}

QCoro::Task<std::optional<QString>> getCheckoutCreatorName(DecryptedEntry entry, UserModel& users)
{
    if (!entry.resolvedState || entry.resolvedState->isCheckedOut != std::optional<bool>(true))
        co_return std::optional<QString>();
    co_return co_await nameOfAuditUser(entry.resolvedState->checkoutAudit, users);
}

// ---- groups --------------------------------------------------------------------------------------

QCoro::Task<QList<Group>> GroupModel::getAll()
{
    QPointer<GroupModel> self(this);
    m_loading = true;
    QList<Group> fetched;
    fetched = co_await m_source.getGroups();
    if (!self)
        co_return fetched;
    QList<Group> groups;
    for (const Group& g : fetched)
        if (passesNameFilter(g.name, filterText, filterMode))
            groups.append(g);
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return ModelHelper::textLess(ModelHelper::foldedName(a.name.value_or(QString())),
                                     ModelHelper::foldedName(b.name.value_or(QString())));
    });
    m_groups = groups;
    m_loading = false;
    Q_EMIT changed();
    co_return groups;
}

// ---- permission sets -------------------------------------------------------------------------------

namespace {
QJsonObject trueKeys(std::initializer_list<const char*> keys, QJsonObject base = {})
{
    for (const char* key : keys)
        base.insert(QString::fromLatin1(key), true);
    return base;
}
} // namespace

QJsonObject PermissionModel::restrictedVaultPermissions() { return trueKeys({"viewVault"}); }

bool PermissionModel::isRestricted(QJsonObject& map)
{
    map.remove(QStringLiteral("roleId"));
    // The set written out: "viewVault" true and the other 22 keys null.
    VaultPermission written;
    written.viewVault = true;
    return map == QJsonDocument::fromJson(written.toJson()).object();
}

QJsonObject EntryPermissionModel::readerPermissions() { return trueKeys({"viewEntries"}); }
QJsonObject EntryPermissionModel::privilegedReaderPermissions() { return trueKeys({"viewSensitive"}, readerPermissions()); }
QJsonObject EntryPermissionModel::operatorPermissions() { return trueKeys({"executeEntries"}, privilegedReaderPermissions()); }
QJsonObject EntryPermissionModel::privilegedOperatorPermissions() { return trueKeys({"viewPassword"}, operatorPermissions()); }
QJsonObject EntryPermissionModel::contributorPermissions()
{
    return trueKeys({"addEntries", "editEntries", "deleteEntries", "viewPasswordHistory", "manageAttachments",
                     "manageDocumentation", "viewEntryLogs", "viewEntryHistory", "viewSensitiveHistory"},
                    privilegedOperatorPermissions());
}
QJsonObject EntryPermissionModel::managerPermissions()
{
    return trueKeys({"forceCheckin", "temporaryAccessApprover"}, contributorPermissions());
}

bool EntryPermissionModel::isManager(const QJsonObject& map)
{
    // The manager set written out with all sixteen keys: its fifteen true, "approveCheckout" unset.
    EntryPermission manager;
    const QJsonObject set = managerPermissions();
    manager.addEntries = set.contains("addEntries") ? std::optional<bool>(true) : std::nullopt;
    manager.deleteEntries = set.contains("deleteEntries") ? std::optional<bool>(true) : std::nullopt;
    manager.editEntries = set.contains("editEntries") ? std::optional<bool>(true) : std::nullopt;
    manager.executeEntries = set.contains("executeEntries") ? std::optional<bool>(true) : std::nullopt;
    manager.manageAttachments = set.contains("manageAttachments") ? std::optional<bool>(true) : std::nullopt;
    manager.manageDocumentation = set.contains("manageDocumentation") ? std::optional<bool>(true) : std::nullopt;
    manager.viewEntries = set.contains("viewEntries") ? std::optional<bool>(true) : std::nullopt;
    manager.viewEntryHistory = set.contains("viewEntryHistory") ? std::optional<bool>(true) : std::nullopt;
    manager.viewEntryLogs = set.contains("viewEntryLogs") ? std::optional<bool>(true) : std::nullopt;
    manager.viewPassword = set.contains("viewPassword") ? std::optional<bool>(true) : std::nullopt;
    manager.viewPasswordHistory = set.contains("viewPasswordHistory") ? std::optional<bool>(true) : std::nullopt;
    manager.viewSensitive = set.contains("viewSensitive") ? std::optional<bool>(true) : std::nullopt;
    manager.viewSensitiveHistory = set.contains("viewSensitiveHistory") ? std::optional<bool>(true) : std::nullopt;
    manager.forceCheckin = set.contains("forceCheckin") ? std::optional<bool>(true) : std::nullopt;
    manager.temporaryAccessApprover = set.contains("temporaryAccessApprover") ? std::optional<bool>(true) : std::nullopt;
    return map == QJsonDocument::fromJson(manager.toJson()).object();
}

} // namespace korvane
