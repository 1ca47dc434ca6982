#include "state/UserModel.h"

#include "services/DataSource.h"
#include "services/OfflineNotifier.h"
#include "state/ModelHelper.h"
#include "state/NameFilter.h"
#include "state/UsageProfileModel.h"
#include "storage/LocalDatabaseService.h"
#include <QPointer>
#include <algorithm>

namespace korvane {

using namespace records;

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

} // namespace korvane
