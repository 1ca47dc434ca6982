// The operations of the application database: every statement uses bound values; the rows
// are read and written through the records' JSON forms.
#include "storage/AppDatabase.h"

#include "storage/AppEnv.h"
#include "storage/KorvaneSecureStorage.h"
#include "storage/LogHelper.h"
#include "storage/db/RowCodec.h"
#include "storage/objectstore/ObjectStore.h"

namespace korvane {

using namespace records;

namespace {

// Bound texts must not be null QStrings: Qt binds those as NULL, which equals nothing.
const QString kBusiness = QStringLiteral("BusinessApplications");
const QString kPersonal = QStringLiteral("PersonalApplications");
const QString kPelm = QStringLiteral("PelmApplications");
const QString kAuthenticator = QStringLiteral("AuthenticatorApplications");
const QString kSelected = QStringLiteral("SelectedApplicationContext");
const QString kEntries = QStringLiteral("AuthenticatorEntries");

// Checks the records' readers cannot make themselves.
Result<void> validate(const BusinessApplication& r)
{
    auto settings = r.settingsValue();
    if (!settings.ok())
        return settings.error();
    return Result<void>::success();
}
Result<void> validate(const BrimvaleSetting& r)
{
    if (r.biometricType && !BrimvaleSetting::isBiometricType(*r.biometricType))
        return Error{QStringLiteral("biometricType: \"%1\" is not a biometric kind").arg(*r.biometricType)};
    return Result<void>::success();
}
Result<void> validate(const AuthenticatorEntry& r) { return r.validate(); }
template <typename R>
Result<void> validate(const R&)
{
    return Result<void>::success();
}

// The Users tables declare userId INTEGER while the records read it as text.
QSet<QString> textColumnsOf(const QString& table)
{
    if (table == QLatin1String("Users"))
        return {QStringLiteral("userId")};
    return {};
}

template <typename R>
Result<R> readChecked(const SqlRow& row, const QString& table)
{
    auto record = readRow<R>(row, textColumnsOf(table));
    if (!record.ok())
        return Error{table + QStringLiteral(": ") + record.error().message};
    auto checked = validate(*record);
    if (!checked.ok())
        return Error{table + QStringLiteral(": ") + checked.error().message};
    return record;
}

template <typename R>
Result<QList<R>> readAll(SqlDatabase& db, const QString& table, const QString& sql, const QVariantList& args = {})
{
    auto rows = db.query(sql, args);
    if (!rows.ok())
        return rows.error();
    QList<R> records;
    records.reserve(rows->size());
    for (const auto& row : *rows) {
        auto record = readChecked<R>(row, table);
        if (!record.ok())
            return record.error();
        records.append(std::move(record).value());
    }
    return records;
}

template <typename R>
Result<std::optional<R>> readFirst(SqlDatabase& db, const QString& table, const QString& sql, const QVariantList& args = {})
{
    auto rows = db.query(sql, args);
    if (!rows.ok())
        return rows.error();
    if (rows->isEmpty())
        return std::optional<R>();
    auto record = readChecked<R>(rows->first(), table);
    if (!record.ok())
        return record.error();
    return std::optional<R>(std::move(record).value());
}

QVariant bound(const std::optional<QString>& value)
{
    if (!value)
        return QVariant();
    return value->isNull() ? QVariant(QStringLiteral("")) : QVariant(*value);
}

// ---- sealed secrets ------------------------------------------------------------------------

// Each sealed column has its own context, so a sealed value cannot be moved to another column.
QByteArray sealContext(const QString& column) { return (kEntries + QLatin1Char('.') + column).toUtf8(); }

// Seals the entry row's secrets in place; fails, and the row must not be written, when one
// cannot be sealed (the secure store is locked).
Result<void> sealSecrets(SqlRow& row, const QString& folder)
{
    for (const QString& column : AppDatabase::sealedEntryColumns()) {
        const QVariant value = row.value(column);
        if (!value.isValid() || value.isNull())
            continue;
        auto sealed = KorvaneSecureStorage::seal(value.toString(), sealContext(column), folder);
        if (!sealed.ok())
            return Error{kEntries + QStringLiteral(": the ") + column + QStringLiteral(" was not stored: ") + sealed.error().message,
                         sealed.error().code};
        row.set(column, std::move(sealed).value());
    }
    return Result<void>::success();
}

// Opens the sealed secrets of a row as read; a value without the sealed prefix was written in
// clear by an earlier version and stays as it is. A value that cannot be opened fails the row.
Result<void> openSecrets(SqlRow& row, const QString& folder)
{
    for (const QString& column : AppDatabase::sealedEntryColumns()) {
        const QVariant value = row.value(column);
        if (!value.isValid() || value.isNull() || !KorvaneSecureStorage::isSealed(value.toString()))
            continue;
        auto opened = KorvaneSecureStorage::open(value.toString(), sealContext(column), folder);
        if (!opened.ok())
            return Error{kEntries + QStringLiteral(": the ") + column + QStringLiteral(" cannot be read: ") + opened.error().message,
                         opened.error().code};
        row.set(column, std::move(opened).value());
    }
    return Result<void>::success();
}

// An entry row as stored, ready to write: its secrets sealed.
Result<SqlRow> sealedEntryRow(const AuthenticatorEntry& entry, const QString& folder)
{
    SqlRow row = toRow(entry);
    auto sealed = sealSecrets(row, folder);
    if (!sealed.ok())
        return sealed.error();
    return row;
}

Result<AuthenticatorEntry> readEntry(SqlRow row, const QString& folder)
{
    auto opened = openSecrets(row, folder);
    if (!opened.ok())
        return opened.error();
    return readChecked<AuthenticatorEntry>(row, kEntries);
}

// Cut at the first ".", as the key handles of push entries are compared.
QString beforeFirstDot(const std::optional<QString>& value)
{
    const QString text = value.value_or(QString());
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}


// ---- space tables ---------------------------------------------------------------------------

/// One table of spaces (cloud, older Personal, server) whose rows read as records of type R.
template <typename R>
struct SpaceTable {
    const QString& name;
    /// The condition that finds one account's rows, and its values taken from a record.
    QString accountCondition;
    QVariantList (*accountOf)(const R&);
    /// An update succeeds when it changed exactly one row; otherwise when it changed any.
    bool updateChangesOneRow;

    QString select(const QString& condition = {}) const
    {
        QString sql = QStringLiteral("SELECT * FROM ") + name;
        if (!condition.isEmpty())
            sql += QStringLiteral(" WHERE ") + condition;
        return sql;
    }
    Result<QList<R>> all(SqlDatabase& db, const QString& condition = {}, const QVariantList& args = {}) const
    {
        return readAll<R>(db, name, select(condition), args);
    }
    Result<std::optional<R>> first(SqlDatabase& db, const QString& condition, const QVariantList& args) const
    {
        return readFirst<R>(db, name, select(condition), args);
    }
    Result<bool> create(SqlDatabase& db, const R& record) const
    {
        return db.insert(name, toRow(record)).map([](auto id) { return id != 0; });
    }
    /// Whether the account has a row; the rows are not read, so an unreadable one counts too.
    Result<bool> hasAccount(SqlDatabase& db, const QVariantList& account) const
    {
        auto rows = db.query(select(accountCondition), account);
        if (!rows.ok())
            return rows.error();
        return !rows->isEmpty();
    }
    Result<bool> update(SqlDatabase& db, const R& record, const QString& condition, const QVariantList& args) const
    {
        const bool one = updateChangesOneRow;
        return db.update(name, toRow(record), condition, args).map([one](auto n) { return one ? n == 1 : n > 0; });
    }
    Result<bool> updateById(SqlDatabase& db, const QVariant& id, const R& record) const
    {
        return update(db, record, QStringLiteral("id = ?"), {id});
    }
    Result<bool> remove(SqlDatabase& db, const QString& condition, const QVariantList& args) const
    {
        return db.execute(QStringLiteral("DELETE FROM ") + name + QStringLiteral(" WHERE ") + condition, args)
            .map([](auto n) { return n > 0; });
    }
    Result<bool> removeAccount(SqlDatabase& db, const R& record) const
    {
        return remove(db, accountCondition, accountOf(record));
    }
    Result<bool> clearCurrent(SqlDatabase& db) const
    {
        return db.execute(QStringLiteral("UPDATE ") + name + QStringLiteral(" SET isCurrent = 0")).map([](auto) { return true; });
    }
};

const SpaceTable<BusinessApplication> kBusinessSpaces{
    kBusiness, QStringLiteral("userId = ? AND url = ?"),
    [](const BusinessApplication& a) { return QVariantList{bound(a.userId), bound(a.url)}; }, true};
const SpaceTable<PersonalApplication> kPersonalSpaces{
    kPersonal, QStringLiteral("userId = ?"), [](const PersonalApplication& a) { return QVariantList{bound(a.userId)}; }, false};
const SpaceTable<PelmApplication> kPelmSpaces{
    kPelm, QStringLiteral("serverUrl = ? AND userID = ?"),
    [](const PelmApplication& a) { return QVariantList{bound(a.serverUrl), bound(a.userID)}; }, false};

} // namespace

#define KORVANE_DB_OR_RETURN(name)                                                                 \
    auto name##Opened = database();                                                                \
    if (!name##Opened.ok())                                                                        \
        return name##Opened.error();                                                               \
    SqlDatabase& name = **name##Opened;

// ---- cloud spaces ---------------------------------------------------------------------------

Result<QList<BusinessApplication>> AppDatabase::getAllBusinessApplications() const
{
    KORVANE_DB_OR_RETURN(db);
    return kBusinessSpaces.all(db);
}

Result<QList<BusinessApplication>> AppDatabase::getAllBusinessPersonalApplications() const
{
    KORVANE_DB_OR_RETURN(db);
    return kBusinessSpaces.all(db, QStringLiteral("isPersonal = 1"));
}

Result<QString> AppDatabase::idOrSelected(const std::optional<QString>& id) const
{
    if (id)
        return *id;
    auto context = getSelectedApplicationContext();
    if (!context.ok())
        return context.error();
    return *context && (*context)->id ? *(*context)->id : QStringLiteral("");
}

Result<std::optional<BusinessApplication>> AppDatabase::getBusinessApplication(const std::optional<QString>& id) const
{
    QString resolved;
    if (id) {
        resolved = *id;
    } else {
        auto context = getSelectedApplicationContext();
        if (!context.ok())
            return context.error();
        resolved = *context && (*context)->id ? *(*context)->id : QStringLiteral("");
        // While the authenticator is selected, its linked Personal space is meant.
        if (*context && (*context)->type == 0) {
            auto authenticator = getAuthenticatorApplication();
            if (!authenticator.ok())
                return authenticator.error();
            if (*authenticator) {
                // Not linked: no space, whatever row an empty id would match.
                if ((*authenticator)->personalIdentifier.isEmpty())
                    return std::optional<BusinessApplication>();
                resolved = (*authenticator)->personalIdentifier;
            }
        }
    }
    KORVANE_DB_OR_RETURN(db);
    return kBusinessSpaces.first(db, QStringLiteral("id = ?"), {resolved});
}

Result<bool> AppDatabase::createBusinessApplication(const BusinessApplication& application) const
{
    KORVANE_DB_OR_RETURN(db);
    return kBusinessSpaces.create(db, application);
}

Result<bool> AppDatabase::businessApplicationExists(const BusinessApplication& application) const
{
    KORVANE_DB_OR_RETURN(db);
    return kBusinessSpaces.hasAccount(db, kBusinessSpaces.accountOf(application));
}

Result<bool> AppDatabase::updateBusinessApplicationById(const QString& id, const BusinessApplication& application) const
{
    KORVANE_DB_OR_RETURN(db);
    return kBusinessSpaces.updateById(db, id, application);
}

Result<bool> AppDatabase::updateBusinessApplicationSettings(const BusinessApplication& application) const
{
    KORVANE_DB_OR_RETURN(db);
    return kBusinessSpaces.updateById(db, bound(application.id), application);
}

Result<bool> AppDatabase::deleteBusinessApplication(const BusinessApplication& application) const
{
    ObjectStores::deleteFromDisk(application.id.value_or(QString()));
    KORVANE_DB_OR_RETURN(db);
    return kBusinessSpaces.removeAccount(db, application);
}

Result<bool> AppDatabase::setAllBusinessCurrentNull() const
{
    KORVANE_DB_OR_RETURN(db);
    return kBusinessSpaces.clearCurrent(db);
}

// ---- older Personal spaces ------------------------------------------------------------------

Result<QList<PersonalApplication>> AppDatabase::getAllPersonalApplications() const
{
    KORVANE_DB_OR_RETURN(db);
    return kPersonalSpaces.all(db);
}

Result<std::optional<PersonalApplication>> AppDatabase::getPersonalApplication(const std::optional<QString>& id) const
{
    const auto resolved = idOrSelected(id);
    if (!resolved.ok())
        return resolved.error();
    KORVANE_DB_OR_RETURN(db);
    return kPersonalSpaces.first(db, QStringLiteral("id = ?"), {*resolved});
}

Result<bool> AppDatabase::createPersonalApplication(const PersonalApplication& application) const
{
    KORVANE_DB_OR_RETURN(db);
    return kPersonalSpaces.create(db, application);
}

Result<bool> AppDatabase::personalApplicationExistsFromUserId(const std::optional<QString>& userId) const
{
    KORVANE_DB_OR_RETURN(db);
    return kPersonalSpaces.hasAccount(db, {bound(userId)});
}

Result<bool> AppDatabase::updatePersonalApplicationById(const QString& id, const PersonalApplication& application) const
{
    KORVANE_DB_OR_RETURN(db);
    return kPersonalSpaces.updateById(db, id, application);
}

Result<bool> AppDatabase::updatePersonalApplicationSettings(const PersonalApplication& application) const
{
    KORVANE_DB_OR_RETURN(db);
    return kPersonalSpaces.updateById(db, bound(application.id), application);
}

Result<bool> AppDatabase::deletePersonalApplication(const PersonalApplication& application) const
{
    KORVANE_DB_OR_RETURN(db);
    return kPersonalSpaces.removeAccount(db, application);
}

Result<bool> AppDatabase::deletePersonalApplicationFromId(const QString& id) const
{
    KORVANE_DB_OR_RETURN(db);
    return kPersonalSpaces.remove(db, QStringLiteral("id = ?"), {id});
}

Result<bool> AppDatabase::setAllPersonalCurrentNull() const
{
    KORVANE_DB_OR_RETURN(db);
    return kPersonalSpaces.clearCurrent(db);
}

// ---- server spaces --------------------------------------------------------------------------

Result<QList<PelmApplication>> AppDatabase::getAllPelmApplications() const
{
    KORVANE_DB_OR_RETURN(db);
    return kPelmSpaces.all(db);
}

Result<std::optional<PelmApplication>> AppDatabase::getPelmApplication(const std::optional<QString>& id) const
{
    const auto resolved = idOrSelected(id);
    if (!resolved.ok())
        return resolved.error();
    KORVANE_DB_OR_RETURN(db);
    // A lookup by id that finds nothing answers none: another server's space is never a stand-in.
    return kPelmSpaces.first(db, QStringLiteral("id = ?"), {*resolved});
}

Result<std::optional<PelmApplication>> AppDatabase::getPelmApplicationFromUid(const std::optional<QString>& uid) const
{
    if (!uid)
        return std::optional<PelmApplication>();
    KORVANE_DB_OR_RETURN(db);
    return kPelmSpaces.first(db, QStringLiteral("uid = ?"), {*uid});
}

Result<bool> AppDatabase::createPelmApplication(PelmApplication& application) const
{
    if (application.serverUrl && application.serverUrl->endsWith(QLatin1Char('/')))
        application.serverUrl->chop(1);
    KORVANE_DB_OR_RETURN(db);
    const QVariantList account = kPelmSpaces.accountOf(application);
    auto stored = kPelmSpaces.all(db, kPelmSpaces.accountCondition, account);
    if (!stored.ok())
        return stored.error();
    if (!stored->isEmpty()) {
        // The replaced space's cache goes with it; the new space's cache (opened before its
        // row is stored) stays, also when the space keeps its id.
        for (const PelmApplication& old : *stored)
            if (old.id != application.id)
                ObjectStores::deleteFromDisk(old.id.value_or(QString()));
        auto deleted = kPelmSpaces.remove(db, kPelmSpaces.accountCondition, account);
        if (!deleted.ok())
            return deleted.error();
        if (!*deleted)
            return false;
    }
    return kPelmSpaces.create(db, application);
}

Result<bool> AppDatabase::pelmApplicationExists(const PelmApplication& application) const
{
    KORVANE_DB_OR_RETURN(db);
    return kPelmSpaces.hasAccount(db, kPelmSpaces.accountOf(application));
}

Result<bool> AppDatabase::updatePelmApplication(const PelmApplication& application) const
{
    KORVANE_DB_OR_RETURN(db);
    return kPelmSpaces.update(db, application, kPelmSpaces.accountCondition, kPelmSpaces.accountOf(application));
}

Result<bool> AppDatabase::updatePelmApplicationById(const QString& id, const PelmApplication& application) const
{
    KORVANE_DB_OR_RETURN(db);
    return kPelmSpaces.updateById(db, id, application);
}

Result<bool> AppDatabase::updatePelmApplicationServerUrl(const PelmApplication& application) const
{
    KORVANE_DB_OR_RETURN(db);
    return kPelmSpaces.update(db, application, QStringLiteral("id = ? AND userID = ?"),
                              {bound(application.id), bound(application.userID)});
}

Result<bool> AppDatabase::deletePelmApplication(const PelmApplication& application) const
{
    ObjectStores::deleteFromDisk(application.id.value_or(QString()));
    KORVANE_DB_OR_RETURN(db);
    return kPelmSpaces.removeAccount(db, application);
}

Result<bool> AppDatabase::setAllPelmCurrentNull() const
{
    KORVANE_DB_OR_RETURN(db);
    return kPelmSpaces.clearCurrent(db);
}

Result<std::optional<UserProfileEntity>> AppDatabase::getPelmUser() const
{
    auto context = getSelectedApplicationContext();
    if (!context.ok())
        return context.error();
    const QString serverUrl = *context && (*context)->serverUrl ? *(*context)->serverUrl : QStringLiteral("");
    KORVANE_DB_OR_RETURN(db);
    auto row = kPelmSpaces.first(db, QStringLiteral("serverUrl = ?"), {serverUrl});
    if (!row.ok())
        return row.error();
    if (!*row)
        return std::optional<UserProfileEntity>();
    const PelmApplication& space = **row;
    UserProfileEntity profile;
    profile.fullName = space.fullName;
    profile.culture = space.culture;
    if (space.name) {
        const QString name = *space.name;
        const qsizetype first = name.indexOf(QLatin1Char(' '));
        const qsizetype last = name.lastIndexOf(QLatin1Char(' '));
        profile.firstName = first < 0 ? name : name.left(first);
        profile.lastName = last < 0 ? name : name.mid(last + 1);
    }
    profile.gravatarEmail = space.email;
    profile.id = space.id;
    profile.userID = space.userID;
    return std::optional<UserProfileEntity>(profile);
}

// ---- authenticator space --------------------------------------------------------------------

Result<std::optional<AuthenticatorApplication>> AppDatabase::getAuthenticatorApplication() const
{
    KORVANE_DB_OR_RETURN(db);
    return readFirst<AuthenticatorApplication>(db, kAuthenticator, QStringLiteral("SELECT * FROM AuthenticatorApplications"));
}

Result<AuthenticatorApplication> AppDatabase::createAuthenticatorApplication(bool useBackup, bool usePersonalSync) const
{
    AuthenticatorApplication application;
    application.useBackup = useBackup ? 1 : 0;
    application.usePersonalSync = usePersonalSync ? 1 : 0;
    application.hasMigrated = 0;
    KORVANE_DB_OR_RETURN(db);
    auto id = db.insert(kAuthenticator, toRow(application));
    if (!id.ok())
        return id.error();
    return application;
}

Result<bool> AppDatabase::updateAuthenticatorApplication(const AuthenticatorApplication& application) const
{
    KORVANE_DB_OR_RETURN(db);
    return db.update(kAuthenticator, toRow(application)).map([](auto n) { return n > 0; });
}

// ---- selected space -------------------------------------------------------------------------

Result<std::optional<SelectedApplicationContext>> AppDatabase::getSelectedApplicationContext() const
{
    KORVANE_DB_OR_RETURN(db);
    return readFirst<SelectedApplicationContext>(db, kSelected, QStringLiteral("SELECT * FROM SelectedApplicationContext"));
}

Result<bool> AppDatabase::setSelectedApplicationContext(const std::optional<QString>& id,
                                                        const std::optional<QString>& serverUrl,
                                                        const std::optional<QString>& userID, std::optional<int> type) const
{
    SelectedApplicationContext context;
    context.id = id;
    context.serverUrl = serverUrl;
    context.userID = userID;
    if (type)
        context.type = *type;
    const SqlRow row = toRow(context);
    KORVANE_DB_OR_RETURN(db);
    bool written = false;
    // One transaction: the other window never sees the table without its row.
    auto done = db.transaction([&]() -> Result<void> {
        auto changed = db.update(kSelected, row);
        if (!changed.ok())
            return changed.error();
        if (*changed > 0) {
            written = true;
            return Result<void>::success();
        }
        auto cleared = db.execute(QStringLiteral("DELETE FROM SelectedApplicationContext"));
        if (!cleared.ok())
            return cleared.error();
        auto inserted = db.insert(kSelected, row);
        if (!inserted.ok())
            return inserted.error();
        written = *inserted > 0;
        return Result<void>::success();
    });
    if (!done.ok())
        return done.error();
    return written;
}

// ---- recents --------------------------------------------------------------------------------

Result<QList<PelmRecent>> AppDatabase::getPelmRecent() const
{
    KORVANE_DB_OR_RETURN(db);
    return readAll<PelmRecent>(db, QStringLiteral("PelmRecentConnection"), QStringLiteral("SELECT * FROM PelmRecentConnection"));
}

Result<bool> AppDatabase::createPelmRecent(const PelmRecent& recent) const
{
    auto stored = getPelmRecent();
    if (!stored.ok())
        return stored.error();
    for (const auto& r : *stored)
        if (r.serverUrl == recent.serverUrl && r.serverName == recent.serverName)
            return true;
    KORVANE_DB_OR_RETURN(db);
    return db.insert(QStringLiteral("PelmRecentConnection"), toRow(recent)).map([](auto) { return true; });
}

Result<int> AppDatabase::deletePelmRecent(const PelmRecent& recent) const
{
    KORVANE_DB_OR_RETURN(db);
    return db.execute(QStringLiteral("DELETE FROM PelmRecentConnection WHERE serverUrl = ? AND serverName = ?"),
                      {bound(recent.serverUrl), bound(recent.serverName)});
}

QStringList AppDatabase::personalServiceHosts() const
{
    QStringList hosts;
    if (!m_env)
        return hosts;
    for (const char* key : {"PROD_PERSONAL_ORIGIN", "DEV_PERSONAL_ORIGIN", "PROD_PERSONAL_ORIGIN_SERVER"}) {
        const QString host = m_env->value(QString::fromLatin1(key));
        if (!host.isEmpty())
            hosts.append(host);
    }
    return hosts;
}

Result<QList<BusinessRecent>> AppDatabase::getBusinessRecent() const
{
    KORVANE_DB_OR_RETURN(db);
    auto rows = readAll<BusinessRecent>(db, QStringLiteral("BusinessRecentConnection"),
                                        QStringLiteral("SELECT * FROM BusinessRecentConnection"));
    if (!rows.ok())
        return rows.error();
    const QStringList personalHosts = personalServiceHosts();
    QList<BusinessRecent> kept;
    QSet<QString> seenUrls;
    for (const auto& r : *rows) {
        if (r.name == QStringLiteral("Personal"))
            continue;
        const QString url = r.url.value_or(QString());
        if (r.url && personalHosts.contains(url))
            continue;
        if (seenUrls.contains(url))
            continue;
        seenUrls.insert(url);
        kept.append(r);
    }
    return kept;
}

Result<bool> AppDatabase::createBusinessRecent(const BusinessRecent& recent) const
{
    auto stored = getBusinessRecent();
    if (!stored.ok())
        return stored.error();
    for (const auto& r : *stored)
        if (r.name == recent.name && r.url == recent.url)
            return true;
    KORVANE_DB_OR_RETURN(db);
    return db.insert(QStringLiteral("BusinessRecentConnection"), toRow(recent)).map([](auto) { return true; });
}

Result<int> AppDatabase::deleteBusinessRecent(const BusinessRecent& recent) const
{
    KORVANE_DB_OR_RETURN(db);
    return db.execute(QStringLiteral("DELETE FROM BusinessRecentConnection WHERE name = ? AND url = ?"),
                      {bound(recent.name), bound(recent.url)});
}

// ---- account settings, local user -----------------------------------------------------------

Result<bool> AppDatabase::createBrimvaleSetting(const BrimvaleSetting& setting) const
{
    KORVANE_DB_OR_RETURN(db);
    return db.insert(QStringLiteral("BrimvaleSettings"), toRow(setting)).map([](auto) { return true; });
}

Result<std::optional<BrimvaleSetting>> AppDatabase::getCurrentBrimvaleSetting() const
{
    auto context = getSelectedApplicationContext();
    if (!context.ok())
        return context.error();
    const QString userId = *context && (*context)->userID ? *(*context)->userID : QStringLiteral("");
    const QString url = *context && (*context)->serverUrl ? *(*context)->serverUrl : QStringLiteral("");
    KORVANE_DB_OR_RETURN(db);
    return readFirst<BrimvaleSetting>(db, QStringLiteral("BrimvaleSettings"),
                                      QStringLiteral("SELECT * FROM BrimvaleSettings WHERE userId=? AND brimvaleUrl = ?"),
                                      {userId, url});
}

Result<std::optional<LocalUser>> AppDatabase::getUser() const
{
    KORVANE_DB_OR_RETURN(db);
    return readFirst<LocalUser>(db, QStringLiteral("Users"), QStringLiteral("SELECT * FROM Users"));
}

// ---- authenticator entries ------------------------------------------------------------------

Result<bool> AppDatabase::insertEntry(const AuthenticatorEntry& entry) const
{
    KORVANE_DB_OR_RETURN(db);
    auto existing = db.query(QStringLiteral("SELECT * FROM AuthenticatorEntries WHERE id = ?"), {bound(entry.id)});
    if (!existing.ok())
        return existing.error();
    if (!existing->isEmpty())
        return true;
    auto row = sealedEntryRow(entry, m_folder);
    if (!row.ok())
        return row.error();
    auto id = db.insert(kEntries, *row);
    if (!id.ok())
        return id.error();
    LogHelper::writeInLog(QStringLiteral("Added entry. ") + entry.id.value_or(QString()) + QStringLiteral(" - ") + entry.name);
    return *id != 0;
}

Result<bool> AppDatabase::updateLocalEntry(const AuthenticatorEntry& entry) const
{
    auto image = entry.imageBytes();
    if (!image.ok())
        return image.error();
    KORVANE_DB_OR_RETURN(db);
    QString sql = QStringLiteral("UPDATE AuthenticatorEntries SET account = ?, issuer = ?, name = ?, entryOrder = ?, imageCustom = ?, "
                                 "imageType = ?");
    QVariantList args{bound(entry.account), bound(entry.issuer), entry.name, entry.entryOrder,
                      *image ? QVariant(**image) : QVariant(QMetaType(QMetaType::QByteArray)), bound(entry.imageType)};
    // Secrets an earlier version left in clear in this row are sealed now that it is written
    // again; while the secure store is locked they stay as they were (this write does not carry them).
    auto stored = db.query(QStringLiteral("SELECT * FROM AuthenticatorEntries WHERE id = ?"), {bound(entry.id)});
    if (!stored.ok())
        return stored.error();
    if (!stored->isEmpty()) {
        for (const QString& column : sealedEntryColumns()) {
            const QVariant value = stored->first().value(column);
            if (!value.isValid() || value.isNull() || KorvaneSecureStorage::isSealed(value.toString()))
                continue;
            SqlRow clear{{column, value}};
            if (!sealSecrets(clear, m_folder).ok())
                continue;
            sql += QStringLiteral(", ") + column + QStringLiteral(" = ?");
            args.append(clear.value(column));
        }
    }
    sql += QStringLiteral(" WHERE id = ?");
    args.append(bound(entry.id));
    return db.execute(sql, args).map([](auto n) { return n == 1; });
}

Result<bool> AppDatabase::deleteLocalEntry(const QString& id) const
{
    KORVANE_DB_OR_RETURN(db);
    return db.execute(QStringLiteral("DELETE FROM AuthenticatorEntries WHERE id = ?"), {id}).map([](auto n) { return n == 1; });
}

Result<void> AppDatabase::upsertEntryFromRemote(const QList<AuthenticatorEntry>& entries) const
{
    // Every row is sealed before any is written: a secret that cannot be sealed writes nothing.
    QList<SqlRow> rows;
    rows.reserve(entries.size());
    for (const AuthenticatorEntry& entry : entries) {
        auto row = sealedEntryRow(entry, m_folder);
        if (!row.ok())
            return row.error();
        rows.append(std::move(row).value());
    }
    KORVANE_DB_OR_RETURN(db);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const AuthenticatorEntry& entry = entries[i];
        const SqlRow& row = rows[i];
        if (entry.type == QStringLiteral("sso")) {
            const QVariantList args = {bound(entry.account), QStringLiteral("sso")};
            auto found = db.query(QStringLiteral("SELECT * FROM AuthenticatorEntries WHERE account = ? AND type = ?"), args);
            if (!found.ok())
                return found.error();
            if (found->isEmpty()) {
                auto inserted = db.insert(kEntries, row);
                if (!inserted.ok())
                    return inserted.error();
            } else {
                auto updated = db.update(kEntries, row, QStringLiteral("account = ? AND type = ?"), args);
                if (!updated.ok())
                    return updated.error();
            }
            continue;
        }
        auto found = db.query(QStringLiteral("SELECT * FROM AuthenticatorEntries WHERE id = ?"), {bound(entry.id)});
        if (!found.ok())
            return found.error();
        if (found->isEmpty()) {
            auto inserted = db.insert(kEntries, row);
            if (!inserted.ok())
                return inserted.error();
        } else {
            auto updated = db.update(kEntries, row, QStringLiteral("id = ?"), {bound(entry.id)});
            if (!updated.ok())
                return updated.error();
        }
    }
    return Result<void>::success();
}

Result<QList<std::optional<AuthenticatorEntry>>> AppDatabase::getLocalEntries() const
{
    KORVANE_DB_OR_RETURN(db);
    auto rows = db.query(QStringLiteral("SELECT * FROM AuthenticatorEntries"));
    if (!rows.ok())
        return rows.error();
    QList<std::optional<AuthenticatorEntry>> entries;
    for (const auto& row : *rows) {
        auto entry = readEntry(row, m_folder);
        if (!entry.ok()) {
            LogHelper::writeInLog(QStringLiteral("Error Authenticator getLocalEntries: ") + entry.error().message);
            entries.append(std::nullopt);
            continue;
        }
        entries.append(std::move(entry).value());
    }
    return entries;
}

Result<std::optional<AuthenticatorEntry>> AppDatabase::getEntryFromKeyHandle(const QString& keyHandle) const
{
    auto authenticator = getAuthenticatorApplication();
    if (!authenticator.ok())
        return authenticator.error();
    if (!*authenticator || (*authenticator)->usePersonalSync != std::optional<std::int64_t>(0)) {
        auto entries = getLocalEntries();
        if (!entries.ok())
            return entries.error();
        // Unreadable rows (none elements) match nothing.
        for (const auto& entry : *entries)
            if (entry && beforeFirstDot(entry->pushValue) == keyHandle)
                return entry;
        for (const auto& entry : *entries)
            if (entry && beforeFirstDot(entry->value) == keyHandle)
                return entry;
        return std::optional<AuthenticatorEntry>();
    }
    // The keys are sealed, so SQL cannot compare them: the rows are opened and compared here,
    // the first match in table order winning as before. A row whose key cannot be opened matches
    // nothing; while the store is locked no answer can be given.
    KORVANE_DB_OR_RETURN(db);
    auto rows = db.query(QStringLiteral("SELECT * FROM AuthenticatorEntries"));
    if (!rows.ok())
        return rows.error();
    const QString keyColumn = QStringLiteral("key");
    for (const auto& row : *rows) {
        SqlRow key{{keyColumn, row.value(keyColumn)}};
        if (auto opened = openSecrets(key, m_folder); !opened.ok()) {
            if (opened.error().code == KorvaneSecureStorage::Locked)
                return opened.error();
            LogHelper::writeInLog(QStringLiteral("Error Authenticator getEntryFromKeyHandle: ") + opened.error().message);
            continue;
        }
        const QVariant value = key.value(keyColumn);
        if (value.isNull() || value.toString() != keyHandle)
            continue;
        auto entry = readEntry(row, m_folder);
        if (!entry.ok())
            return entry.error();
        return std::optional<AuthenticatorEntry>(std::move(entry).value());
    }
    return std::optional<AuthenticatorEntry>();
}

Result<std::optional<AuthenticatorEntry>> AppDatabase::getSsoEntry(const std::optional<QString>& account) const
{
    KORVANE_DB_OR_RETURN(db);
    auto rows = db.query(QStringLiteral("SELECT * FROM AuthenticatorEntries WHERE account = ? AND type = ?"),
                         {bound(account), QStringLiteral("sso")});
    if (!rows.ok())
        return rows.error();
    if (rows->isEmpty())
        return std::optional<AuthenticatorEntry>();
    auto entry = readEntry(rows->first(), m_folder);
    if (!entry.ok())
        return entry.error();
    return std::optional<AuthenticatorEntry>(std::move(entry).value());
}

} // namespace korvane
