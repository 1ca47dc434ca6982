#pragma once
// The login access rights of the signed-in user of each server space: the rights last fetched for
// the space, answered again until a fetch is forced. Offline they come from the space's cache;
// online from its server, and what the server gave is cached in that space (unless its user may
// not keep offline copies). One account's rights never serve another space.
#include "core/Result.h"
#include "records/local/Spaces.h"
#include "records/server/ServerUser.h"

#include <QHash>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class LocalDatabaseService;
class OfflineNotifier;
class PELMService;

class PelmLoginAccessModel : public QObject {
    Q_OBJECT
public:
    PelmLoginAccessModel(PELMService& service, const OfflineNotifier& offline, const LocalDatabaseService& cache,
                         QObject* parent = nullptr);

    /// The rights of `application`'s user (the selected server space's when none): the ones held
    /// unless forced; else read (offline: the cache; online: the server). A fetch that gives none
    /// drops the ones held; an error of the service reaches the caller and changes nothing.
    QCoro::Task<Result<std::optional<records::PelmLoginAccessEntity>>> getCurrentLoginAccessEntity(
        std::optional<records::PelmApplication> application, bool forceHttpCall = false);

    /// The rights held for the space (the selected server space when none), without fetching.
    std::optional<records::PelmLoginAccessEntity> loginAccessEntity(const std::optional<QString>& spaceId = {}) const;

private:
    PELMService& m_service;
    const OfflineNotifier& m_offline;
    const LocalDatabaseService& m_cache;
    QHash<QString, records::PelmLoginAccessEntity> m_held;
};

} // namespace korvane
