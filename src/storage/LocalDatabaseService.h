#pragma once
// The offline cache of the Business and Pelm spaces: vaults, entries, the signed-in user, the
// organisation's or the server's settings and the condensed entry trees, each in the object store
// of its space. Every operation works on the space that was selected when it started (or the one
// the service is bound to): a load that finishes after a switch still writes to its own space.
//
// Reads answer nothing (an empty optional) when the space's store is not open; a write then fails.
// Writes of vaults, entries and settings follow the organisation's offline permission (the gates):
// a refused write stores nothing and fails. Pelm entry data is stored encrypted with the Pelm key,
// never in clear.
#include "core/Clock.h"
#include "core/Result.h"
#include "records/cloud/CryptoHooks.h"
#include "records/cloud/Entry.h"
#include "records/cloud/SystemSettings.h"
#include "records/cloud/User.h"
#include "records/cloud/Vault.h"
#include "records/local/Cache.h"
#include "records/server/PartialConnection.h"
#include "records/server/PelmVault.h"
#include "records/server/ServerUser.h"
#include "storage/objectstore/EntryNameIndex.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class AppDatabase;
class ObjectStore;

/// Either kind of vault the cache keeps.
using AnyVault = std::variant<records::Vault, records::PelmVault>;

class LocalDatabaseService {
public:
    /// What the cache needs of the layers above it; every member may be left empty.
    struct Hooks {
        /// Whether a Pelm space is the current source (the app-wide flag of the registry).
        std::function<bool()> isPelm;
        /// The signed-in cloud user (the user model); none when unknown.
        std::function<QCoro::Task<std::optional<records::AuthenticatedUser>>()> currentCloudUser;
        /// The signed-in server user of the space (the server user model); none when unknown.
        std::function<QCoro::Task<std::optional<records::UserEntity>>(QString spaceId)> currentServerUser;
        /// Pelm entry data with the Pelm key: nothing when there is no key or it fails.
        records::EncryptText encryptPelmData;
        records::DecryptText decryptPelmData;
        /// Told once a vault's entries are committed to the cache (the vault models and the
        /// navigation mark the vault as available offline).
        std::function<void(const records::Vault&)> businessVaultAvailableOffline;
        std::function<void(const records::PelmVault&)> pelmVaultAvailableOffline;
    };

    /// Works on the selected space of the application database in `folder`.
    explicit LocalDatabaseService(Hooks hooks = {}, QString folder = {}, Clock clock = {});
    /// The same service bound to one space, whatever is selected later.
    LocalDatabaseService forSpace(const QString& spaceId) const;

    // ---- instances ----
    /// Opens the space's store (at start for every space, and when a space is added).
    Result<void> openBusinessInstance(const std::optional<QString>& id, bool showInspector = false) const;
    static void deleteFromDisk(const std::optional<QString>& id);
    /// Empties the cached data of every Business and Pelm space whose store is open (users and
    /// recently viewed vaults stay). False when something failed on the way.
    bool deleteAllFromDisk() const;

    // ---- vaults (either kind, by the current source) ----
    QCoro::Task<Result<void>> putVault(AnyVault vault, bool overrideVault = true) const;
    QCoro::Task<Result<void>> putVaults(QList<std::optional<AnyVault>> vaults) const;
    Result<std::optional<AnyVault>> getVaultById(const QString& id) const;
    Result<std::optional<QList<AnyVault>>> getAllVaults(std::optional<bool> isPelm = {}) const;
    Result<std::optional<QList<records::Vault>>> getAllCloudVaults() const;
    Result<std::optional<QList<records::PelmVault>>> getAllPelmVaults() const;
    Result<std::optional<records::PelmVault>> getPelmPrivateVault() const;

    // ---- entries ----
    /// Replaces the whole cached content of the vault with copies of the entries.
    QCoro::Task<Result<void>> putEntries(QString vaultId, QList<records::Entry> entries) const;
    /// Replaces the entry's cached copy; the given record takes the stored values (its vault,
    /// and for a Pelm entry its encrypted data). A refused write still drops the old copy.
    QCoro::Task<Result<void>> putEntry(QString vaultId, records::Entry& entry) const;
    Result<std::optional<QList<records::Entry>>> getEntriesFromVaultId(const QString& vaultId) const;
    Result<std::optional<QList<records::Entry>>> getAllEntries() const;
    /// The cached entries with these ids, in key order (the rows a list of hits shows).
    Result<std::optional<QList<records::Entry>>> getEntriesFromIds(const QStringList& ids) const;
    Result<std::optional<records::Entry>> getEntryFromId(const QString& id) const;
    Result<void> deleteEntryById(const records::Entry& entry) const;
    /// Deletes the entry and its cached descendants in the same vault.
    Result<void> deleteEntryByIdAndVaultId(const QString& vaultId, const QString& entryId) const;
    /// The cached entries whose name matches the query (record search rule), optionally in one vault.
    Result<std::optional<QList<records::Entry>>> searchEntriesByName(const QString& query,
                                                                     const std::optional<QString>& vaultId = {}) const;
    /// The same search answering only ids, vaults and names, from the names held in memory: no
    /// entry is read. Whole entries come from getEntriesFromIds for the hits that are shown.
    Result<std::optional<EntryNameHits>> searchEntryHits(const QString& query,
                                                               const std::optional<QString>& vaultId = {}) const;

    // ---- recently viewed vaults ----
    Result<std::optional<QList<records::RecentlyViewedVault>>> getRecentlyViewedVaults() const;
    Result<void> putRecentlyViewedVault(const records::RecentlyViewedVault& view) const;
    Result<void> putRecentlyViewedVaults(const QList<records::RecentlyViewedVault>& views) const;
    Result<void> deleteRecentlyViewedVault(const records::RecentlyViewedVault& view) const;

    // ---- users and settings ----
    Result<void> putUser(const records::AuthenticatedUser& user) const;
    Result<std::optional<records::AuthenticatedUser>> getUser() const;
    Result<std::optional<records::AuthenticatedUser>> getUserById(const std::optional<QString>& userId = {}) const;
    QCoro::Task<Result<void>> putSystemSettings(std::optional<records::SystemSettings> settings) const;
    Result<std::optional<records::SystemSettings>> getSystemSettings() const;
    Result<void> putUserEntity(const records::UserEntity& entity) const;
    /// The cached server user with this id; none without an id.
    Result<std::optional<records::UserEntity>> getUserEntity(const std::optional<QString>& id) const;
    Result<void> putPelmUser(const records::PelmAccountInfoEntity& info) const;
    Result<std::optional<records::PelmAccountInfoEntity>> getPelmUserById(const std::optional<QString>& userId = {}) const;
    QCoro::Task<Result<void>> putLoginAccessEntity(std::optional<records::PelmLoginAccessEntity> rights) const;
    Result<std::optional<records::PelmLoginAccessEntity>> getLoginAccessEntity() const;
    QCoro::Task<Result<void>> putDataSourceSettings(records::DataSourceSettings settings) const;
    Result<std::optional<records::DataSourceSettings>> getDataSourceSettings() const;
    QCoro::Task<Result<void>> putPartialConnection(records::PartialConnectionModelCollection tree) const;
    Result<std::optional<records::PartialConnectionModel>> getPartialConnectionTree(const QString& vaultId) const;
    /// Whether the space's server user may keep (and be shown) offline copies: the same
    /// permission that the server space's writes wait for.
    QCoro::Task<bool> offlineAllowed() const;
    /// Purge the cached data of the named space (not the selected one); users and recently
    /// viewed vaults stay.
    Result<void> deleteForbiddenUserData(const std::optional<QString>& id) const;
    Result<void> deleteForbiddenPelmUserData(const std::optional<QString>& id) const;

    static const QString kSystemVaultId;

private:
    struct Scope {
        QString spaceId;
        bool isPelm = false;
        std::shared_ptr<ObjectStore> store; // null when the space's store is not open
    };
    /// The space of this operation: the bound one, or the selected one now.
    Scope scope() const;
    std::shared_ptr<ObjectStore> storeOf(const QString& spaceId) const;
    QCoro::Task<bool> businessGate() const;
    QCoro::Task<bool> pelmGate(QString spaceId) const;
    /// The put of a record kept one per space (or per id), once its offline permission allows.
    template <typename Kind>
    QCoro::Task<Result<void>> putGated(const Kind& kind, std::optional<typename Kind::Record> record) const;
    std::optional<QString> selectedUserId() const;

    Hooks m_hooks;
    QString m_folder;
    Clock m_clock;
    std::optional<QString> m_boundSpace;
};

} // namespace korvane
