#pragma once
// The signed-in server account and the same person's server user record, held per server space:
// fetched on first use or when forced (the service reads that space's cache first), then answered
// from memory. What a fetch gets online is cached in the space it was fetched for; one space's
// user never answers for another's, so one server's offline policy never decides what another
// server's space keeps.
#include "core/Result.h"
#include "records/server/ServerUser.h"
#include "services/server/PELMService.h"

#include <QHash>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class LocalDatabaseService;
class OfflineNotifier;
class PelmUsageProfileModel;

class PelmUserModel : public QObject {
    Q_OBJECT
public:
    PelmUserModel(PELMService& service, const OfflineNotifier& offline, PelmUsageProfileModel& profiles,
                  const LocalDatabaseService& cache, QObject* parent = nullptr);

    /// A server and token both given: those are asked (a space being added); without a space id
    /// the account then belongs to no stored space and is neither held nor cached. No space id:
    /// the selected server space.
    using CurrentUserRequest = PELMService::AccountRequest;
    /// The signed-in account of the space: the one held, unless forced; else fetched (a failed
    /// fetch drops the one held). Each fetch sets the user's usage profile from the account's
    /// code. An error of the service reaches the caller and changes nothing.
    QCoro::Task<Result<std::optional<records::PelmAccountInfoEntity>>> getCurrentUser(CurrentUserRequest request);
    /// The space's signed-in user record, by the same rule. A user whose server forbids offline
    /// copies has the space's cached data removed.
    QCoro::Task<Result<std::optional<records::UserEntity>>> getCurrentUserEntity(bool forceHttpCall = false,
                                                                               std::optional<QString> spaceId = {});
    /// The user record the offline cache's gate asks for: none when it cannot be had.
    QCoro::Task<std::optional<records::UserEntity>> userForSpace(QString spaceId);

    /// What is held for the space (the selected server space when none).
    std::optional<records::PelmAccountInfoEntity> currentUser(const std::optional<QString>& spaceId = {}) const;
    std::optional<records::UserEntity> currentUserEntity(const std::optional<QString>& spaceId = {}) const;
    /// Forgets the accounts held (a switch of space or account), not the user records: the next
    /// getCurrentUser fetches again.
    void clearCurrentUser() { m_users.clear(); }

private:
    /// The space a call is for: the given one, else the selected server space's id.
    std::optional<QString> spaceKey(const std::optional<QString>& spaceId) const;

    PELMService& m_service;
    const OfflineNotifier& m_offline;
    PelmUsageProfileModel& m_profiles;
    const LocalDatabaseService& m_cache;
    QHash<QString, records::PelmAccountInfoEntity> m_users;
    QHash<QString, records::UserEntity> m_entities;
};

} // namespace korvane
