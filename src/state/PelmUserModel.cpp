#include "state/PelmUserModel.h"

#include "services/OfflineNotifier.h"
#include "services/server/PELMService.h"
#include "state/PelmUsageProfileModel.h"
#include "storage/LocalDatabaseService.h"
#include "storage/LogHelper.h"

namespace korvane {

using namespace records;

PelmUserModel::PelmUserModel(PELMService& service, const OfflineNotifier& offline, PelmUsageProfileModel& profiles,
                             const LocalDatabaseService& cache, QObject* parent)
    : QObject(parent), m_service(service), m_offline(offline), m_profiles(profiles), m_cache(cache)
{
}

std::optional<QString> PelmUserModel::spaceKey(const std::optional<QString>& spaceId) const
{
    if (spaceId)
        return spaceId;
    const auto space = m_service.spaceFor(std::nullopt);
    return space ? space->id : std::nullopt;
}

std::optional<PelmAccountInfoEntity> PelmUserModel::currentUser(const std::optional<QString>& spaceId) const
{
    const auto key = spaceKey(spaceId);
    const auto held = key ? m_users.constFind(*key) : m_users.cend();
    return held == m_users.cend() ? std::nullopt : std::optional<PelmAccountInfoEntity>(*held);
}

std::optional<UserEntity> PelmUserModel::currentUserEntity(const std::optional<QString>& spaceId) const
{
    const auto key = spaceKey(spaceId);
    const auto held = key ? m_entities.constFind(*key) : m_entities.cend();
    return held == m_entities.cend() ? std::nullopt : std::optional<UserEntity>(*held);
}

QCoro::Task<Result<std::optional<PelmAccountInfoEntity>>> PelmUserModel::getCurrentUser(CurrentUserRequest request)
{
    const bool offline = m_offline.isOffline();
    const bool direct = request.url && request.accessToken;
    // The space is settled now: a switch while the fetch runs does not move its result.
    const std::optional<QString> key = direct ? request.spaceId : spaceKey(request.spaceId);
    if (key && !request.forceHttpCall)
        if (const auto held = m_users.constFind(*key); held != m_users.cend())
            co_return std::optional<PelmAccountInfoEntity>(*held);

    request.spaceId = key;
    auto fetched = co_await m_service.getUserAccount(std::move(request));
    if (!fetched)
        co_return fetched.error();
    const std::optional<PelmAccountInfoEntity> account = *fetched;
    m_profiles.updateUserprofile(getPelmUsageProfileFromInt(account ? account->usageProfile : std::nullopt));
    if (!key)
        co_return account;
    if (account)
        m_users.insert(*key, *account);
    else
        m_users.remove(*key);
    if (account && !offline)
        if (const auto cached = m_cache.forSpace(*key).putPelmUser(*account); !cached)
            LogHelper::writeInLog(QStringLiteral("The server account was not cached: ") + cached.error().message);
    co_return account;
}

QCoro::Task<Result<std::optional<UserEntity>>> PelmUserModel::getCurrentUserEntity(bool forceHttpCall, std::optional<QString> spaceId)
{
    const bool offline = m_offline.isOffline();
    const std::optional<QString> key = spaceKey(spaceId);
    if (!key)
        co_return std::optional<UserEntity>();
    if (!forceHttpCall)
        if (const auto held = m_entities.constFind(*key); held != m_entities.cend())
            co_return std::optional<UserEntity>(*held);

    auto fetched = co_await m_service.getUserFromId(std::nullopt, forceHttpCall, key);
    if (!fetched)
        co_return fetched.error();
    const std::optional<UserEntity> user = *fetched;
    if (user)
        m_entities.insert(*key, *user);
    else
        m_entities.remove(*key);
    if (!user)
        co_return user;
    const LocalDatabaseService cache = m_cache.forSpace(*key);
    if (!offline)
        if (const auto cached = cache.putUserEntity(*user); !cached)
            LogHelper::writeInLog(QStringLiteral("The server user was not cached: ") + cached.error().message);
    // Offline copies are no longer allowed: what the space kept goes.
    if (user->forbidsOffline())
        if (const auto purged = cache.deleteForbiddenPelmUserData(*key); !purged)
            LogHelper::writeInLog(QStringLiteral("The offline data of a server space could not be removed: ") + purged.error().message);
    co_return user;
}

QCoro::Task<std::optional<UserEntity>> PelmUserModel::userForSpace(QString spaceId)
{
    auto user = co_await getCurrentUserEntity(false, std::move(spaceId));
    if (!user) {
        LogHelper::writeInLog(QStringLiteral("The server user could not be read: ") + user.error().message);
        co_return std::optional<UserEntity>();
    }
    co_return *user;
}

} // namespace korvane
