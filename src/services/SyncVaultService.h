#pragma once
// Reloads the current source from the network after a view has shown cached entries: the
// Business and Pelm entries through the entries facade (which refreshes the cache), the Personal
// entries and favourites into the user's Personal box. Failures are logged, never reported.
#include "core/Clock.h"
#include "core/Result.h"
#include "records/local/Spaces.h"

#include <QJsonValue>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class AppDatabase;
class DataSources;
class OfflineNotifier;
class PreferenceService;

class SyncVaultService : public QObject {
    Q_OBJECT
public:
    /// `sources`: the Business or server source loads a vault, the Personal source gives what its
    /// box mirrors.
    SyncVaultService(DataSources& sources, const OfflineNotifier& offline, const PreferenceService& preferences,
                     const AppDatabase& database, QString folder = {}, Clock clock = {}, QObject* parent = nullptr);

    QCoro::Task<void> synchronize(std::optional<QString> vaultId);

private:
    QCoro::Task<void> synchronizePersonal(std::optional<QString> vaultId);

    DataSources& m_sources;
    const OfflineNotifier& m_offline;
    const PreferenceService& m_preferences;
    const AppDatabase& m_database;
    QString m_folder;
    Clock m_clock;
};

} // namespace korvane
