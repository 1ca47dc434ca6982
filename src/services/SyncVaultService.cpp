#include "services/SyncVaultService.h"

#include "core/DateTime.h"
#include "storage/AppDatabase.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"
#include "storage/KeyValueBoxes.h"
#include "services/DataSource.h"
#include "services/OfflineNotifier.h"


namespace korvane {

SyncVaultService::SyncVaultService(DataSources& sources, const OfflineNotifier& offline, const PreferenceService& preferences,
                                   const AppDatabase& database, QString folder, Clock clock, QObject* parent)
    : QObject(parent), m_sources(sources), m_offline(offline), m_preferences(preferences), m_database(database),
      m_folder(std::move(folder)), m_clock(std::move(clock))
{
}

QCoro::Task<void> SyncVaultService::synchronize(std::optional<QString> vaultId)
{
    if (m_offline.isOffline())
        co_return;
    const bool personal = m_preferences.getValueBool(QStringLiteral("isPersonal"));
    DataSources& sources = m_sources;
    sources.business().clearLoadedEntries();
    if (personal) {
        co_await synchronizePersonal(vaultId);
        co_return;
    }
    const bool pelm = sources.currentKind() == SourceKind::Server;
    if (pelm) {
        // The server source loads for its own space; a space that cannot be read stops here.
        auto space = m_database.getPelmApplication();
        if (!space.ok()) {
            LogHelper::writeInLog(QStringLiteral("Error in synchronize pelm: ") + space.error().message);
            co_return;
        }
    }
    DataSource& source = pelm ? sources.server() : sources.business();
    const Result<void> loaded = co_await source.loadVault(vaultId);
    if (!loaded.ok())
        LogHelper::writeInLog((pelm ? QStringLiteral("Error in synchronize pelm: ") : QStringLiteral("Error in synchronize business: ")) +
                              loaded.error().message);
}

QCoro::Task<void> SyncVaultService::synchronizePersonal(std::optional<QString> vaultId)
{
    DataSource& personal = m_sources.personal();
    const QString folder = m_folder;
    const Clock clock = m_clock;
    const QString user = m_preferences.textOr(QStringLiteral("authUserId"));
    const KeyValueBox box(user + QStringLiteral("-personal"), folder);
    const Result<QJsonValue> entries = co_await personal.storedEntries();
    const Result<QByteArray> favorites = co_await personal.favoritesText();
    if (!entries.ok() || !favorites.ok()) {
        LogHelper::writeInLog(QStringLiteral("Error in synchronize personal: ") +
                              (entries.ok() ? favorites.error().message : entries.error().message));
        co_return;
    }
    // Views without a vault id write their keys with the word null.
    const QString prefix = vaultId ? *vaultId : QStringLiteral("null");
    const QString now = DateTime::fromUtcMicros(clock.nowMicros()).toLocal().toIsoString();
    for (const auto& [key, value] : {std::pair<QString, QJsonValue>(prefix + QStringLiteral("-sync-time"), now),
                                     std::pair<QString, QJsonValue>(QStringLiteral("favorites"), QString::fromUtf8(*favorites)),
                                     std::pair<QString, QJsonValue>(prefix + QStringLiteral("-entries"), *entries)}) {
        auto written = box.put(key, value);
        if (!written.ok()) {
            LogHelper::writeInLog(QStringLiteral("Error in synchronize personal: ") + written.error().message);
            co_return;
        }
    }
}

} // namespace korvane
