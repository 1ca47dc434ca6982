#pragma once
// The Business edition's vaults for every screen: the loaded vaults, the vaults offered by the
// selectors (the user's own vault first), the current vault, the vault picked in a selector, the
// root entry of the current vault, and the signals by which one screen asks the others to reload.
// It stands in for the Personal edition's single vault as well.
#include "core/Clock.h"
#include "records/cloud/Attachment.h"
#include "records/cloud/User.h"
#include "records/cloud/Vault.h"
#include "records/local/DecryptedEntry.h"

#include <QObject>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class DataSource;
class DataSources;
class LocalDatabaseService;
class OfflineNotifier;
class PreferenceService;
class UserModel;

class VaultModel : public QObject {
    Q_OBJECT
public:
    /// `sources`: the Business source answers the vault and user requests; `users` knows the
    /// signed-in user without a request; `cache` is the offline cache read while offline.
    VaultModel(DataSources& sources, const UserModel& users, const PreferenceService& preferences,
               const OfflineNotifier& offline, const LocalDatabaseService& cache, QString folder = {}, Clock clock = {},
               QObject* parent = nullptr);

    static const QString kPersonalVaultId;
    static const QString kSystemVaultId;
    static records::Vault personalVault();
    static records::Vault systemVault();

    const QList<records::Vault>& vaults() const { return m_vaults; }
    const QList<records::Vault>& selectorVaults() const { return m_selectorVaults; }

    QCoro::Task<QList<records::Vault>> getAll();
    QCoro::Task<QList<records::Vault>> getSelectorVaults(bool forceHttpCall = false, bool ignoreUserVault = false,
                                                         bool includeSystemVault = false, bool skipRecall = false);
    QCoro::Task<QList<records::Vault>> getSelectorVaultsWithViewPermissions();
    QCoro::Task<std::optional<records::Vault>> getOne(QString vaultId, bool forceDatabaseFetch = false);
    QCoro::Task<std::optional<records::Vault>> getUserVault();
    QCoro::Task<QList<records::Vault>> getPublicVault();
    QCoro::Task<QList<records::DeletedEntry>> getDeletedEntries(QString vaultId);
    QCoro::Task<bool> deleteEntryPermanently(QString vaultId, QString entryId);

    /// The temporary vault when set; else the current vault; else the first loaded vault, which
    /// becomes the current one.
    std::optional<records::Vault> currentVault();
    void setCurrentVault(const std::optional<records::Vault>& vault, bool setAppState = true);
    void setTemporaryVault(const std::optional<records::Vault>& vault) { m_temporaryVault = vault; }
    std::optional<records::Vault> currentSelectedVaultFromSelector();
    void setCurrentSelectedVaultFromSelector(const std::optional<records::Vault>& vault);
    const std::optional<records::DecryptedEntry>& rootEntry() const { return m_rootEntry; }
    void setRootEntry(const std::optional<records::DecryptedEntry>& entry);
    bool isLoading = false;

    /// Stores a view of the vault; moves the user's older list of views into the cache; keeps
    /// at most ten (one is dropped per call).
    void addToRecentlyView(const QString& userId, const QString& vaultId);

    void refreshVault() { Q_EMIT vaultReload(false); }
    void refreshVaultDropdown();
    void dispatchGetAllEntries();
    void dispatchRefresh() { Q_EMIT refreshRequested(true); }
    void toggleDropdown();
    /// The view that reloaded all entries says so (once per request).
    void completeEntriesReloaded();
    bool entriesReloadedPending() const { return m_entriesReloadedPending; }

    // Orders, shared with the server vault model.
    static void sortByName(QList<records::Vault>& vaults);
    static void sortPlain(QList<records::Vault>& vaults);
    static void sortOffline(QList<records::Vault>& vaults);
    /// The sort, with the user's own vault (type 0) taken out first and put back in front.
    static void userVaultFirst(QList<records::Vault>& vaults, const std::function<void(QList<records::Vault>&)>& sort);

Q_SIGNALS:
    void changed();
    void vaultReload(bool value);
    void vaultDropdown(std::optional<korvane::records::Vault> vault);
    void allEntriesRequested(bool value);
    void refreshRequested(bool value);
    void dropdownToggled(bool value);
    void entriesReloaded();
    /// The current vault changed: the space's navigation state records it (and drops its
    /// current entry).
    void appStateVaultChanged(std::optional<korvane::records::Vault> vault);

private:
    DataSource& source() const;
    bool serverIsCurrent() const;

    DataSources& m_sources;
    const UserModel& m_users;
    const PreferenceService& m_preferences;
    const OfflineNotifier& m_offline;
    const LocalDatabaseService& m_cache;
    QString m_folder;
    Clock m_clock;
    QList<records::Vault> m_vaults;
    QList<records::Vault> m_selectorVaults;
    std::optional<records::Vault> m_currentVault;
    std::optional<records::Vault> m_temporaryVault;
    std::optional<records::Vault> m_selectorVault;
    std::optional<records::DecryptedEntry> m_rootEntry;
    bool m_dropdownOpen = false;
    bool m_entriesReloadedPending = false;
};

} // namespace korvane
