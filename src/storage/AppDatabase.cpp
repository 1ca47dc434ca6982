#include "storage/AppDatabase.h"

#include "core/AppPaths.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/LogHelper.h"
#include "storage/db/SchemaFile.h"

#include <QFileInfo>

namespace korvane {

namespace {

const QString T = QStringLiteral("TEXT");
const QString I = QStringLiteral("INTEGER");

SqlTable usersTable(bool withTheme)
{
    SqlTable t{QStringLiteral("Users"),
               {{QStringLiteral("userId"), I},
                {QStringLiteral("givenName"), T},
                {QStringLiteral("familyName"), T},
                {QStringLiteral("email"), T},
                {QStringLiteral("username"), T},
                {QStringLiteral("picture"), T},
                {QStringLiteral("locale"), T},
                {QStringLiteral("address"), T},
                {QStringLiteral("phone"), T}}};
    if (withTheme)
        t.columns.append({QStringLiteral("theme"), T});
    return t;
}

struct Addition {
    QString table;
    QString column;
    QString type;
};

// The column additions of the upgrade, in order; each one is tried on its own.
const QList<Addition>& additions()
{
    static const QList<Addition> list = {
        {"SelectedApplicationContext", "id", T},
        {"SelectedApplicationContext", "name", T},
        {"AuthenticatorEntries", "imageType", T},
        {"AuthenticatorEntries", "imageCustom", QStringLiteral("BLOB")},
        {"AuthenticatorEntries", "entryOrder", T},
        {"AuthenticatorEntries", "codes", T},
        {"AuthenticatorEntries", "tags", T},
        {"AuthenticatorEntries", "image", T},
        {"AuthenticatorEntries", "pushKey", T},
        {"AuthenticatorEntries", "pushValue", T},
        {"AuthenticatorEntries", "personalData", T},
        {"AuthenticatorEntries", "deviceKey", T},
        {"AuthenticatorEntries", "token", T},
        {"Users", "address", T},
        {"Users", "phone", T},
        {"Users", "theme", T},
        {"PelmApplications", "display", T},
        {"PelmApplications", "access", T},
        {"PelmApplications", "isAdmin", I},
        {"PelmApplications", "systemMessage", T},
        {"PelmApplications", "skipSystemMessage", I},
        {"PelmApplications", "isCurrent", I},
        {"PelmApplications", "uid", T},
        {"PelmApplications", "useLazyTree", I},
        {"PelmApplications", "dbId", T},
        {"PelmApplications", "landingVaultId", T},
        {"PersonalApplications", "userId", T},
        {"PersonalApplications", "isCurrent", I},
        {"PersonalApplications", "dataVersion", I},
        {"BusinessApplications", "userId", T},
        {"BusinessApplications", "organizationId", T},
        {"BusinessApplications", "providerId", T},
        {"BusinessApplications", "settings", T},
        {"BusinessApplications", "isCurrent", I},
        {"BusinessApplications", "userFullName", T},
        {"BusinessApplications", "isPersonal", I},
        {"BusinessApplications", "skipOfflineMessage", I},
        {"BusinessApplications", "isLinkedForCloudBackup", I},
        {"BusinessApplications", "userVaultId", T},
        {"BusinessApplications", "useEncryptionService", I},
        {"BusinessApplications", "forceBiometricLock", I},
        {"AuthenticatorApplications", "hasMigrated", I},
        {"AuthenticatorApplications", "userId", T},
        {"BusinessRecentConnection", "created", T},
        {"PelmRecentConnection", "created", T},
    };
    return list;
}

// One step of the upgrade: a failure is logged and the upgrade goes on.
void alterTable(SqlDatabase& db, const QString& table, const QString& column, const QString& type,
                bool isNewTable = false)
{
    auto tryStatement = [&db](const QString& sql) {
        if (!db.execute(sql).ok())
            LogHelper::writeInLog(QStringLiteral("Error altering table."));
    };
    if (isNewTable) {
        tryStatement(usersTable(false).createStatement());
        tryStatement(AppDatabase::table(QStringLiteral("BusinessRecentConnection")).createStatement());
        return;
    }
    tryStatement(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + column + QLatin1Char(' ') + type);
}

Result<void> onOpen(SqlDatabase& db)
{
    for (const SqlTable& t : AppDatabase::tables()) {
        auto done = db.execute(t.createStatement());
        if (!done.ok())
            return done.error();
    }
    return Result<void>::success();
}

Result<void> onUpdate(SqlDatabase& db, int newVersion, int oldVersion)
{
    if (newVersion <= oldVersion)
        return Result<void>::success();
    alterTable(db, {}, {}, {}, true);
    for (const Addition& a : additions())
        alterTable(db, a.table, a.column, a.type);
    // Every table but AuthenticatorEntries, with its full column list, when it is still missing.
    for (const SqlTable& t : AppDatabase::tables()) {
        if (t.name == QLatin1String("AuthenticatorEntries") || t.name == QLatin1String("Users"))
            continue;
        auto done = db.execute(t.createStatement());
        if (!done.ok())
            return done.error();
    }
    return Result<void>::success();
}

} // namespace

AppDatabase::AppDatabase(QString folder, const AppEnv* env) : m_folder(std::move(folder)), m_env(env) {}

QString AppDatabase::path() const
{
    return AppPaths::join(m_folder.isEmpty() ? AppPaths::applicationSupport() : m_folder, fileName());
}

const QList<SqlTable>& AppDatabase::tables()
{
    static const QList<SqlTable> list = {
        {QStringLiteral("AuthenticatorEntries"),
         {{"id", QStringLiteral("TEXT PRIMARY KEY UNIQUE")},
          {"type", T}, {"name", T}, {"code", T}, {"url", T}, {"issuer", T}, {"account", T}, {"authReqId", T},
          {"pending", I}, {"pendingSync", I},
          {"recordId", T}, {"key", T}, {"value", T},
          {"push", I},
          {"image", T}, {"pushKey", T}, {"pushValue", T}, {"personalData", T}, {"tags", T}, {"deviceKey", T},
          {"token", T}, {"codes", T}, {"entryOrder", T}, {"imageType", T},
          {"imageCustom", QStringLiteral("BLOB")}}},
        usersTable(true),
        {QStringLiteral("PelmApplications"),
         {{"serverUrl", T}, {"serverName", T}, {"serverVersion", T}, {"sessionKey", T}, {"fullName", T},
          {"culture", T}, {"id", T}, {"userID", T}, {"tokenId", T}, {"email", T}, {"name", T}, {"display", T},
          {"access", T}, {"isAdmin", I}, {"systemMessage", T}, {"skipSystemMessage", I}, {"isCurrent", I},
          {"uid", T}, {"useLazyTree", I}, {"dbId", T}, {"landingVaultId", T}}},
        {QStringLiteral("PelmRecentConnection"), {{"serverUrl", T}, {"serverName", T}, {"created", T}}},
        {QStringLiteral("PersonalApplications"),
         {{"id", T}, {"name", T}, {"email", T}, {"picture", T}, {"username", T}, {"userId", T},
          {"isCurrent", I}, {"dataVersion", I}}},
        {QStringLiteral("BusinessApplications"),
         {{"id", T}, {"email", T}, {"type", T}, {"url", T}, {"name", T}, {"version", T}, {"userId", T},
          {"organizationId", T}, {"providerId", T}, {"settings", T}, {"isCurrent", I}, {"userFullName", T},
          {"isPersonal", I}, {"skipOfflineMessage", I}, {"isLinkedForCloudBackup", I}, {"userVaultId", T},
          {"useEncryptionService", I}, {"forceBiometricLock", I}}},
        {QStringLiteral("BusinessRecentConnection"), {{"url", T}, {"name", T}, {"created", T}}},
        {QStringLiteral("AuthenticatorApplications"),
         {{"personalIdentifier", T}, {"usePersonalSync", I}, {"setupCompleted", I}, {"useBackup", I},
          {"hasMigrated", I}, {"userId", T}}},
        {QStringLiteral("BrimvaleSettings"), brimvaleSettingsColumns()},
        {QStringLiteral("SelectedApplicationContext"),
         {{"id", T}, {"serverUrl", T}, {"userID", T}, {"type", I}}},
    };
    return list;
}

QList<SqlColumn> AppDatabase::brimvaleSettingsColumns()
{
    return {{"brimvaleId", T},          {"userId", T},        {"brimvaleUrl", T},  {"defaultVaultId", T},
            {"isCurrentBrimvale", I},   {"biometricType", T}, {"isLastUsedVaultSetting", I},
            {"defaultVaultName", T},    {"useBiometricUnlock", I}, {"browserType", I},
            {"useHighlight", I},        {"version", I},       {"useRichIcons", I}, {"disableScreenshots", I}};
}

const SqlTable& AppDatabase::table(const QString& name)
{
    for (const SqlTable& t : tables())
        if (t.name == name)
            return t;
    static const SqlTable none;
    return none;
}

const QStringList& AppDatabase::sealedEntryColumns()
{
    static const QStringList columns{QStringLiteral("key"), QStringLiteral("codes")};
    return columns;
}

Result<bool> AppDatabase::holdsSealedValues(const QString& folder)
{
    const AppDatabase database(folder);
    if (!QFileInfo::exists(database.path()))
        return false;
    auto opened = database.database();
    if (!opened.ok())
        return opened.error();
    const QString prefix = KorvaneSecureStorage::sealedPrefix();
    QStringList conditions;
    QVariantList args;
    for (const QString& column : sealedEntryColumns()) {
        conditions.append(QStringLiteral("substr(") + column + QStringLiteral(", 1, ?) = ?"));
        args << int(prefix.size()) << prefix;
    }
    auto rows = (*opened)->query(QStringLiteral("SELECT 1 FROM AuthenticatorEntries WHERE ") +
                                     conditions.join(QStringLiteral(" OR ")) + QStringLiteral(" LIMIT 1"),
                                 args);
    if (!rows.ok())
        return rows.error();
    return !rows->isEmpty();
}

Result<std::shared_ptr<SqlDatabase>> AppDatabase::database() const
{
    SchemaFileLayout layout;
    layout.label = QStringLiteral("application database");
    layout.version = kSchemaVersion;
    for (const SqlTable& t : tables())
        layout.ownTables.append(t.name);
    layout.onCreate = onOpen;
    layout.onUpgrade = onUpdate;
    return openSchemaFile(path(), layout);
}

} // namespace korvane
