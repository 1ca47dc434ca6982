#include "storage/offline/SyncVaultService.h"

#include "core/DateTime.h"
#include "storage/AppDatabase.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"
#include "storage/offline/KeyValueBoxes.h"
#include "storage/offline/OfflineNotifier.h"


namespace korvane {

SyncVaultService::SyncVaultService(const OfflineNotifier& offline, const PreferenceService& preferences,
                                   const AppDatabase& database, Hooks hooks, QString folder, Clock clock, QObject* parent)
    : QObject(parent), m_offline(offline), m_preferences(preferences), m_database(database), m_hooks(std::move(hooks)),
      m_folder(std::move(folder)), m_clock(std::move(clock))
{
}

QCoro::Task<void> SyncVaultService::synchronize(std::optional<QString> vaultId)
{
    if (m_offline.isOffline())
        co_return;
    const bool personal = m_preferences.getValueBool(QStringLiteral("isPersonal"));
    const Hooks hooks = m_hooks;
    if (hooks.clearBusinessEntries)
        hooks.clearBusinessEntries();
    if (personal) {
        co_await synchronizePersonal(vaultId);
        co_return;
    }
    const bool pelm = hooks.isPelm && hooks.isPelm();
    std::optional<records::PelmApplication> pelmSpace;
    if (pelm) {
        auto space = m_database.getPelmApplication();
        if (!space.ok()) {
            LogHelper::writeInLog(QStringLiteral("Error in synchronize pelm: ") + space.error().message);
            co_return;
        }
        pelmSpace = *space;
    } else if (hooks.clearBusinessEntries) {
        hooks.clearBusinessEntries();
    }
    if (!hooks.loadVault)
        co_return;
    const Result<void> loaded = co_await hooks.loadVault(vaultId, pelmSpace);
    if (!loaded.ok())
        LogHelper::writeInLog((pelm ? QStringLiteral("Error in synchronize pelm: ") : QStringLiteral("Error in synchronize business: ")) +
                              loaded.error().message);
}

QCoro::Task<void> SyncVaultService::synchronizePersonal(std::optional<QString> vaultId)
{
    const Hooks hooks = m_hooks;
    const QString folder = m_folder;
    const Clock clock = m_clock;
    const QString user = m_preferences.textOr(QStringLiteral("authUserId"));
    const KeyValueBox box(user + QStringLiteral("-personal"), folder);
    if (!hooks.personalEncryptedEntries || !hooks.personalFavorites)
        co_return;
    const Result<QJsonValue> entries = co_await hooks.personalEncryptedEntries();
    const Result<QByteArray> favorites = co_await hooks.personalFavorites();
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
