#pragma once
// Reloads the current source from the network after a view has shown cached entries: the
// Business and Pelm entries through the entries facade (which refreshes the cache), the Personal
// entries and favourites into the user's Personal box. Failures are logged, never reported.
#include "core/Clock.h"
#include "core/Result.h"
#include "records/local/Spaces.h"

#include <QJsonValue>
#include <QObject>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class AppDatabase;
class OfflineNotifier;
class PreferenceService;

class SyncVaultService : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        /// Whether a Pelm space is the current source.
        std::function<bool()> isPelm;
        /// Empties the Business entries service's in-memory list.
        std::function<void()> clearBusinessEntries;
        /// The entries facade's network load of a vault, skipping the cache (which it refreshes);
        /// a Pelm source gets its space record.
        std::function<QCoro::Task<Result<void>>(std::optional<QString> vaultId,
                                                std::optional<records::PelmApplication> pelmSpace)>
            loadVault;
        /// The Personal service's entries as stored (still encrypted), and the JSON text of its
        /// favourite folders.
        std::function<QCoro::Task<Result<QJsonValue>>()> personalEncryptedEntries;
        std::function<QCoro::Task<Result<QByteArray>>()> personalFavorites;
    };

    SyncVaultService(const OfflineNotifier& offline, const PreferenceService& preferences, const AppDatabase& database,
                     Hooks hooks = {}, QString folder = {}, Clock clock = {}, QObject* parent = nullptr);

    QCoro::Task<void> synchronize(std::optional<QString> vaultId);

private:
    QCoro::Task<void> synchronizePersonal(std::optional<QString> vaultId);

    const OfflineNotifier& m_offline;
    const PreferenceService& m_preferences;
    const AppDatabase& m_database;
    Hooks m_hooks;
    QString m_folder;
    Clock m_clock;
};

} // namespace korvane
