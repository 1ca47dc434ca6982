#include "storage/legacy/BrimvaleDatabase.h"

#include "core/AppPaths.h"
#include "storage/AppDatabase.h"
#include "storage/LogHelper.h"
#include "storage/db/RowCodec.h"
#include "storage/db/SchemaFile.h"

#include <QDebug>

namespace korvane {

namespace {

const QString T = QStringLiteral("TEXT");
const QString I = QStringLiteral("INTEGER");

struct Addition {
    QString table;
    QString column;
    QString type;
};

Result<void> onCreate(SqlDatabase& db)
{
    const auto& t = BrimvaleDatabase::tables();
    for (const QString& sql : {t[0].createStatement(false), t[1].createStatement(false), t[2].createStatement(true)}) {
        auto done = db.execute(sql);
        if (!done.ok())
            return done.error();
    }
    return Result<void>::success();
}

Result<void> onUpgrade(SqlDatabase& db, int newVersion, int oldVersion)
{
    if (oldVersion >= newVersion)
        return Result<void>::success();
    static const QList<Addition> additions = {
        {"BrimvaleSettings", "isLastUsedVaultSetting", I}, {"BrimvaleSettings", "defaultVaultName", T},
        {"BrimvaleSettings", "useBiometricUnlock", I},     {"BrimvaleSettings", "browserType", I},
        {"BrimvaleSettings", "useHighlight", I},           {"BrimvaleSettings", "useRichIcons", I},
        {"BrimvaleSettings", "disableScreenshots", I},     {"BrimvaleSettings", "version", I},
        {"Favorites", "vaultId", T},
    };
    for (const Addition& a : additions) {
        auto done = db.execute(QStringLiteral("ALTER TABLE ") + a.table + QStringLiteral(" ADD COLUMN ") + a.column +
                               QLatin1Char(' ') + a.type);
        if (!done.ok()) {
            LogHelper::writeInLog(QStringLiteral("Error while altering tables: ") + done.error().message);
            qDebug().noquote() << done.error().message;
        }
    }
    return Result<void>::success();
}

} // namespace

BrimvaleDatabase::BrimvaleDatabase(QString folder) : m_folder(std::move(folder)) {}

QString BrimvaleDatabase::path() const
{
    return AppPaths::join(m_folder.isEmpty() ? AppPaths::applicationSupport() : m_folder, fileName());
}

const QList<SqlTable>& BrimvaleDatabase::tables()
{
    static const QList<SqlTable> list = {
        {QStringLiteral("Users"),
         {{"userId", I}, {"givenName", T}, {"familyName", T}, {"email", T}, {"username", T}, {"picture", T}, {"locale", T}}},
        {QStringLiteral("BrimvaleSettings"), AppDatabase::brimvaleSettingsColumns()},
        {QStringLiteral("Favorites"), {{"entryId", T}, {"brimvaleId", T}, {"displayOrder", T}, {"vaultId", T}}},
    };
    return list;
}

Result<std::shared_ptr<SqlDatabase>> BrimvaleDatabase::database() const
{
    SchemaFileLayout layout;
    layout.label = QStringLiteral("settings database");
    layout.version = kSchemaVersion;
    layout.ownTables = {QStringLiteral("Users"), QStringLiteral("BrimvaleSettings"), QStringLiteral("Favorites")};
    layout.onCreate = onCreate;
    layout.onUpgrade = onUpgrade;
    return openSchemaFile(path(), layout);
}

Result<std::optional<records::BrimvaleSetting>> BrimvaleDatabase::getCurrentBrimvaleSetting(const std::optional<QString>&) const
{
    auto db = database();
    if (!db.ok())
        return db.error();
    auto rows = (*db)->query(QStringLiteral("SELECT * FROM BrimvaleSettings WHERE isCurrentBrimvale = '1'"));
    if (!rows.ok())
        return rows.error();
    if (rows->isEmpty())
        return std::optional<records::BrimvaleSetting>();
    auto setting = readRow<records::BrimvaleSetting>(rows->first());
    if (!setting.ok())
        return Error{QStringLiteral("BrimvaleSettings: ") + setting.error().message};
    if (setting->biometricType && !records::BrimvaleSetting::isBiometricType(*setting->biometricType))
        return Error{QStringLiteral("BrimvaleSettings: biometricType: \"%1\" is not a biometric kind").arg(*setting->biometricType)};
    return std::optional<records::BrimvaleSetting>(std::move(setting).value());
}

Result<std::optional<records::PersonalServiceUser>> BrimvaleDatabase::getCurrentUser() const
{
    auto db = database();
    if (!db.ok())
        return db.error();
    auto rows = (*db)->query(QStringLiteral("SELECT * FROM Users"));
    if (!rows.ok())
        return rows.error();
    if (rows->isEmpty())
        return std::optional<records::PersonalServiceUser>();
    auto user = readRow<records::PersonalServiceUser>(rows->first(), {QStringLiteral("userId")});
    if (!user.ok())
        return Error{QStringLiteral("Users: ") + user.error().message};
    return std::optional<records::PersonalServiceUser>(std::move(user).value());
}

} // namespace korvane
