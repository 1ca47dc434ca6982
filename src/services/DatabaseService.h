#pragma once
// The settings-database service of the registry: the current account's setting and the
// favourite marks of the older settings file. Marking a setting current clears the mark of every
// other, so one account's favourites never show under another.
#include "core/Result.h"
#include "records/local/AppRecords.h"
#include "storage/legacy/BrimvaleDatabase.h"

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class AppEnv;
class DataSources;
class PreferenceService;

class DatabaseService {
public:
    struct Hooks {
        /// Records the current account for other processes (the app utilities' keychain helper):
        /// account id, its URL, and the identity service's URL and client id.
        std::function<void(const QString& id, const QString& url, const QString& oidcUrl, const QString& clientId)>
            storeCurrentInKeychain;
        /// The id of the vault the vault model shows now ("0" is the Personal vault).
        std::function<std::optional<QString>()> currentVaultId;
    };

    /// `sources`: the Personal source keeps the favourites of the Personal vault; the Business
    /// source says whether a favourite's entry still exists. `env` gives the identity service's
    /// host and client id handed to the keychain.
    DatabaseService(const PreferenceService& preferences, const AppEnv& env, DataSources& sources, Hooks hooks = {},
                    QString folder = {});

    Result<std::optional<records::BrimvaleSetting>> getCurrentBrimvaleSetting(const std::optional<QString>& currentUserId = {}) const;
    Result<bool> createBrimvaleSetting(const records::BrimvaleSetting& setting) const;
    /// Stores the setting and makes it the only current one.
    Result<records::BrimvaleSetting> updateBrimvaleSetting(const records::BrimvaleSetting& setting) const;
    QCoro::Task<Result<bool>> isFavorite(QString entryId) const;
    /// False without a current setting.
    QCoro::Task<Result<bool>> deleteFavorite(QString entryId) const;
    QCoro::Task<Result<QStringList>> getFavoritesIds(QString vaultId) const;

private:
    void keychainStep(const records::BrimvaleSetting& setting) const;
    /// The current account's favourite rows whose `column` holds `value`.
    Result<QList<SqlRow>> favoriteRows(const QString& column, const QString& value) const;

    const PreferenceService& m_preferences;
    const AppEnv& m_env;
    DataSources& m_sources;
    Hooks m_hooks;
    BrimvaleDatabase m_database;
};

} // namespace korvane
