#include "state/PelmLoginAccessModel.h"

#include "services/OfflineNotifier.h"
#include "services/server/PELMService.h"
#include "storage/LocalDatabaseService.h"
#include "storage/LogHelper.h"

namespace korvane {

using namespace records;

namespace {

/// Caches the rights in the space's store; the fetch does not wait for it.
QCoro::Task<void> cacheRights(LocalDatabaseService cache, PelmLoginAccessEntity rights)
{
    const Result<void> done = co_await cache.putLoginAccessEntity(std::move(rights));
    if (!done)
        LogHelper::writeInLog(QStringLiteral("The login access rights were not cached: ") + done.error().message);
}

} // namespace

PelmLoginAccessModel::PelmLoginAccessModel(PELMService& service, const OfflineNotifier& offline, const LocalDatabaseService& cache,
                                           QObject* parent)
    : QObject(parent), m_service(service), m_offline(offline), m_cache(cache)
{
}

std::optional<PelmLoginAccessEntity> PelmLoginAccessModel::loginAccessEntity(const std::optional<QString>& spaceId) const
{
    std::optional<QString> key = spaceId;
    if (!key)
        if (const auto space = m_service.spaceFor(std::nullopt))
            key = space->id;
    const auto held = key ? m_held.constFind(*key) : m_held.cend();
    return held == m_held.cend() ? std::nullopt : std::optional<PelmLoginAccessEntity>(*held);
}

QCoro::Task<Result<std::optional<PelmLoginAccessEntity>>> PelmLoginAccessModel::getCurrentLoginAccessEntity(
    std::optional<PelmApplication> application, bool forceHttpCall)
{
    const bool offline = m_offline.isOffline();
    // The account is settled now: a switch while the fetch runs does not move its result.
    const std::optional<PelmApplication> account = application ? application : m_service.spaceFor(std::nullopt);
    if (!account || !account->id)
        co_return std::optional<PelmLoginAccessEntity>(); // no server space: no rights
    const QString key = *account->id;
    if (!forceHttpCall)
        if (const auto held = m_held.constFind(key); held != m_held.cend())
            co_return std::optional<PelmLoginAccessEntity>(*held);

    std::optional<PelmLoginAccessEntity> rights;
    if (offline) {
        auto cached = m_cache.forSpace(key).getLoginAccessEntity();
        if (!cached)
            co_return cached.error();
        rights = *cached;
    } else {
        const std::optional<QString> token = co_await m_service.accessTokenOf(*account);
        QString serverUrl = account->serverUrl.value_or(QString());
        auto fetched = co_await m_service.getUserAccess(std::move(serverUrl), token);
        if (!fetched)
            co_return fetched.error();
        rights = *fetched;
    }
    if (rights)
        m_held.insert(key, *rights);
    else
        m_held.remove(key);
    if (rights && !offline)
        (void)cacheRights(m_cache.forSpace(key), *rights);
    co_return rights;
}

} // namespace korvane
