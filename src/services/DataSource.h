#pragma once
// One kind of space behind one interface: the Business cloud, the Personal cloud, an on-premises
// server and the authenticator. Models and screen state take a DataSource and ask it, so one state
// class serves every source; what a source cannot do shows in its capabilities, and the answers
// it does not give are the empty ones (no vaults, no user, a failure), so rights fail closed.
//
// Each source's clients fill their own class in as they are built; the shared state never picks a
// source by flags of its own.
#include "core/Result.h"
#include "records/cloud/Attachment.h"
#include "records/cloud/User.h"
#include "records/cloud/Vault.h"
#include "records/local/DecryptedEntry.h"

#include <QJsonValue>
#include <array>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

enum class SourceKind { Business, Personal, Server, Authenticator };

/// What a source offers beyond entries; screens show a feature only when its flag is on.
struct SourceCapabilities {
    bool severalVaults = false;   // a vault selector, vault rights
    bool organisation = false;    // users, groups and usage profiles
    bool offlineCache = false;    // vaults and entries cached per space
    bool recycleBin = false;      // deleted entries, kept until emptied
    bool publicVaults = false;
    bool personalBox = false;     // entries and favourites mirrored into the user's box
    bool serverFeatures = false;  // check-out, partial reads, server dashboards
};

class DataSource {
public:
    virtual ~DataSource();

    virtual SourceKind kind() const = 0;
    virtual SourceCapabilities capabilities() const = 0;

    // ---- vaults ----
    virtual QCoro::Task<QList<records::Vault>> getAllVaults();
    virtual QCoro::Task<std::optional<records::Vault>> getVault(QString vaultId);
    virtual QCoro::Task<QList<records::Vault>> getPublicVaults();
    virtual QCoro::Task<QList<records::DeletedEntry>> getDeletedEntries(QString vaultId);
    virtual QCoro::Task<bool> deleteEntryPermanently(QString vaultId, QString entryId);

    // ---- users ----
    /// The signed-in user; the client remembers it and answers from the cache while offline.
    virtual QCoro::Task<std::optional<records::AuthenticatedUser>> currentUser(std::optional<QString> userId,
                                                                              bool forceHttpCall);
    /// Remembers the user the models settled on, so later look-ups answer it without a request.
    virtual void rememberUser(const std::optional<records::AuthenticatedUser>& user);
    virtual QCoro::Task<QList<records::User>> getUsers();
    virtual QCoro::Task<std::optional<records::User>> getUserById(QString userId);
    virtual QCoro::Task<QList<records::Group>> getGroups();
    /// Whether the user may open the vault; no by default (rights fail closed).
    virtual bool canViewVault(const records::AuthenticatedUser& user, const records::Vault& vault) const;

    // ---- entries ----
    /// Loads the vault's entries from the network, skipping the cache (which the load refreshes).
    virtual QCoro::Task<Result<void>> loadVault(std::optional<QString> vaultId);
    /// Forgets the entries held in memory (a synchronisation reloads them).
    virtual void clearLoadedEntries();
    /// The entries the password analyser reports on.
    virtual QCoro::Task<QList<records::DecryptedEntry>> passwordAnalyserEntries(QString vaultId);
    /// The entries as stored at the service (still encrypted) and the JSON text of the favourite
    /// folders: what a source with a personal box mirrors into it.
    virtual QCoro::Task<Result<QJsonValue>> storedEntries();
    virtual QCoro::Task<Result<QByteArray>> favoritesText();
    /// The ids of the entries marked favourite at the service, freshly loaded.
    virtual QCoro::Task<QStringList> favoriteIds();
    /// Removes a favourite mark at the service; true when saved.
    virtual QCoro::Task<bool> deleteFavorite(QString entryId);
    /// Whether the entry still exists at the service.
    virtual QCoro::Task<bool> entryExists(QString vaultId, QString entryId);

protected:
    /// The failure of an operation this source does not offer (yet).
    Error unsupported(const char* operation) const;
};

class AppService;

/// The four sources of one run. The current one follows the kind of space the space selection
/// opened (the app service's flags).
class DataSources {
public:
    explicit DataSources(const AppService& app);
    ~DataSources();
    DataSources(const DataSources&) = delete;
    DataSources& operator=(const DataSources&) = delete;

    DataSource& business() { return of(SourceKind::Business); }
    DataSource& personal() { return of(SourceKind::Personal); }
    DataSource& server() { return of(SourceKind::Server); }
    DataSource& authenticator() { return of(SourceKind::Authenticator); }
    DataSource& of(SourceKind kind);

    /// The source of the space opened now (Business until one is opened).
    DataSource& current() { return of(currentKind()); }
    SourceKind currentKind() const;

    /// A client replaces the stand-in of its source when it is built.
    void replace(std::unique_ptr<DataSource> source);

private:
    static constexpr int kKinds = int(SourceKind::Authenticator) + 1;
    std::array<std::unique_ptr<DataSource>, kKinds> m_sources; // by kind
    const AppService& m_app;
};

} // namespace korvane
