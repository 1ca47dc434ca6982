#include "services/DatabaseService.h"

#include "services/DataSource.h"

#include "storage/Configuration.h"
#include "storage/PreferenceService.h"
#include "storage/db/RowCodec.h"

namespace korvane {

using records::BrimvaleSetting;

namespace {
QVariant bound(const std::optional<QString>& value)
{
    if (!value)
        return QVariant();
    return value->isNull() ? QVariant(QStringLiteral("")) : QVariant(*value);
}
} // namespace

DatabaseService::DatabaseService(const PreferenceService& preferences, const AppEnv& env, DataSources& sources, Hooks hooks,
                                 QString folder)
    : m_preferences(preferences), m_env(env), m_sources(sources), m_hooks(std::move(hooks)), m_database(std::move(folder))
{
}

Result<std::optional<BrimvaleSetting>> DatabaseService::getCurrentBrimvaleSetting(const std::optional<QString>&) const
{
    return m_database.getCurrentBrimvaleSetting();
}

void DatabaseService::keychainStep(const BrimvaleSetting& setting) const
{
    if (!setting.brimvaleId || !setting.brimvaleUrl || !m_hooks.storeCurrentInKeychain)
        return;
    Configuration configuration(m_preferences, m_env);
    m_hooks.storeCurrentInKeychain(*setting.brimvaleId, *setting.brimvaleUrl, configuration.text(QStringLiteral("oidc_url")),
                                   configuration.text(QStringLiteral("oidc_client_id")));
}

Result<bool> DatabaseService::createBrimvaleSetting(const BrimvaleSetting& setting) const
{
    auto db = m_database.database();
    if (!db.ok())
        return db.error();
    auto id = (*db)->insert(QStringLiteral("BrimvaleSettings"), toRow(setting));
    if (!id.ok())
        return id.error();
    keychainStep(setting);
    return true;
}

Result<BrimvaleSetting> DatabaseService::updateBrimvaleSetting(const BrimvaleSetting& setting) const
{
    auto db = m_database.database();
    if (!db.ok())
        return db.error();
    SqlDatabase& d = **db;
    auto done = d.transaction([&]() -> Result<void> {
        auto updated = d.update(QStringLiteral("BrimvaleSettings"), toRow(setting), QStringLiteral("brimvaleId = ?"),
                                {bound(setting.brimvaleId)});
        if (!updated.ok())
            return updated.error();
        // One current setting: the others lose their mark.
        auto cleared = d.execute(QStringLiteral("UPDATE BrimvaleSettings SET isCurrentBrimvale = 0 WHERE brimvaleId IS NOT ?"),
                                 {bound(setting.brimvaleId)});
        if (!cleared.ok())
            return cleared.error();
        auto marked = d.execute(QStringLiteral("UPDATE BrimvaleSettings SET isCurrentBrimvale = 1 WHERE brimvaleId = ?"),
                                {bound(setting.brimvaleId)});
        if (!marked.ok())
            return marked.error();
        return Result<void>::success();
    });
    if (!done.ok())
        return done.error();
    keychainStep(setting);
    return setting;
}

Result<QList<SqlRow>> DatabaseService::favoriteRows(const QString& column, const QString& value) const
{
    auto current = m_database.getCurrentBrimvaleSetting();
    if (!current.ok())
        return current.error();
    auto db = m_database.database();
    if (!db.ok())
        return db.error();
    // `column` is one of this file's own column names, never outside text.
    return (*db)->query(QStringLiteral("SELECT * FROM Favorites WHERE brimvaleId = ? AND %1 = ?").arg(column),
                        {*current ? bound((*current)->brimvaleId) : QVariant(), value});
}

QCoro::Task<Result<bool>> DatabaseService::isFavorite(QString entryId) const
{
    const Hooks hooks = m_hooks;
    DataSource& personal = m_sources.personal();
    auto rows = favoriteRows(QStringLiteral("entryId"), entryId);
    if (!rows.ok())
        co_return rows.error();
    if (!rows->isEmpty())
        co_return true;
    const std::optional<QString> vault = hooks.currentVaultId ? hooks.currentVaultId() : std::nullopt;
    if (vault == QStringLiteral("0")) {
        const QStringList ids = co_await personal.favoriteIds();
        co_return ids.contains(entryId);
    }
    co_return false;
}

QCoro::Task<Result<bool>> DatabaseService::deleteFavorite(QString entryId) const
{
    DataSource& personal = m_sources.personal();
    const PreferenceService& preferences = m_preferences;
    auto current = m_database.getCurrentBrimvaleSetting();
    if (!current.ok())
        co_return current.error();
    if (!*current)
        co_return false;
    if ((*current)->brimvaleId == QStringLiteral("0")) {
        const bool removed = co_await personal.deleteFavorite(entryId);
        if (removed)
            preferences.setValue(QStringLiteral("needsRefresh"), true);
        co_return removed;
    }
    auto db = m_database.database();
    if (!db.ok())
        co_return db.error();
    auto deleted = (*db)->execute(QStringLiteral("DELETE FROM Favorites WHERE brimvaleId = ? AND entryId = ?"),
                                  {bound((*current)->brimvaleId), entryId});
    if (!deleted.ok())
        co_return deleted.error();
    co_return *deleted == 1;
}

QCoro::Task<Result<QStringList>> DatabaseService::getFavoritesIds(QString vaultId) const
{
    DataSource& business = m_sources.business();
    auto rows = favoriteRows(QStringLiteral("vaultId"), vaultId);
    if (!rows.ok())
        co_return rows.error();
    QStringList ids;
    // One request per favourite; favourites whose entry is gone are left out.
    for (const SqlRow& row : *rows) {
        const QString entryId = row.value(QStringLiteral("entryId")).toString();
        const QString rowVault = row.value(QStringLiteral("vaultId")).toString();
        const bool exists = co_await business.entryExists(rowVault, entryId);
        if (exists)
            ids.append(entryId);
    }
    co_return ids;
}

} // namespace korvane
