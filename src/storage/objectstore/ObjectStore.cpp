#include "storage/objectstore/ObjectStore.h"

#include "core/AppPaths.h"
#include "storage/LogHelper.h"
#include "storage/db/SqlDatabase.h"

#include <QDir>
#include <QSqlQuery>
#include <QFile>
#include <QFileInfo>

namespace korvane {

namespace {

const QString kMetaTable = QStringLiteral("korvane_object_store");
const QString kFormat = QStringLiteral("korvane-object-store");
constexpr int kFormatVersion = 1;

QHash<QString, std::shared_ptr<ObjectStore>>& openStores()
{
    static QHash<QString, std::shared_ptr<ObjectStore>> stores;
    return stores;
}

QString quoted(const QString& identifier) { return QLatin1Char('"') + identifier + QLatin1Char('"'); }

const ObjectCollection* collectionNamed(const QString& name)
{
    for (const auto& c : objectCollections())
        if (c.name == name)
            return &c;
    return nullptr;
}

QStringList columnsOf(const ObjectCollection& c) { return c.uniqueIndexes + c.queryColumns; }

// WHERE clause and arguments of equality filters; an absent value matches NULL.
Result<QString> whereClause(const ObjectCollection& c, const QList<ObjectFilter>& filters, QVariantList& args)
{
    QStringList parts;
    const QStringList known = columnsOf(c);
    for (const auto& f : filters) {
        if (!known.contains(f.column))
            return Error{QStringLiteral("%1 has no indexed field %2").arg(c.name, f.column)};
        if (f.value) {
            parts.append(quoted(f.column) + QStringLiteral(" = ?"));
            args.append(*f.value);
        } else {
            parts.append(quoted(f.column) + QStringLiteral(" IS NULL"));
        }
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

/// A collection's table, quoted, and the WHERE clause of `filters` (their values appended to `args`).
struct FilteredTable {
    const ObjectCollection* collection = nullptr;
    QString table;
    QString where;
};
Result<FilteredTable> filteredTable(const QString& collection, const QList<ObjectFilter>& filters, QVariantList& args)
{
    const ObjectCollection* c = collectionNamed(collection);
    if (!c)
        return Error{QStringLiteral("no collection ") + collection};
    auto where = whereClause(*c, filters, args);
    if (!where.ok())
        return where.error();
    return FilteredTable{c, quoted(c->name), *where};
}

records::StoredForm formOf(const SqlRow& row)
{
    records::StoredForm form;
    const auto& items = row.items();
    form.isarId = items.value(0).second.toLongLong();
    form.json = items.value(1).second.toByteArray();
    return form;
}

QList<records::StoredForm> formsOf(const QList<SqlRow>& rows)
{
    QList<records::StoredForm> forms;
    forms.reserve(rows.size());
    for (const auto& row : rows)
        forms.append(formOf(row));
    return forms;
}

} // namespace

const QList<ObjectCollection>& objectCollections()
{
    static const QList<ObjectCollection> list = {
        {QStringLiteral("Entry"),
         {QStringLiteral("entryId")},
         {QStringLiteral("isarVaultId"), QStringLiteral("parentId"), QStringLiteral("nameLower"),
          QStringLiteral("nameFolded")}},
        {QStringLiteral("Vault"), {QStringLiteral("vaultId")}, {}},
        {QStringLiteral("AuthenticatedUser"), {}, {QStringLiteral("id")}},
        {QStringLiteral("SystemSettings"), {QStringLiteral("systemSettingsId")}, {}},
        {QStringLiteral("PelmVault"), {QStringLiteral("vaultId")}, {QStringLiteral("idString")}},
        {QStringLiteral("DataSourceSettings"), {}, {}},
        {QStringLiteral("PelmAccountInfoEntity"), {QStringLiteral("userId")}, {QStringLiteral("id")}},
        {QStringLiteral("RecentlyViewedVault"), {QStringLiteral("vaultId")}, {}},
        {QStringLiteral("PelmLoginAccessEntity"), {}, {}},
        {QStringLiteral("PartialConnectionModelCollection"), {QStringLiteral("id")}, {QStringLiteral("repositoryId")}},
        {QStringLiteral("UserEntity"), {}, {QStringLiteral("id")}},
    };
    return list;
}

QString lowerForSearch(const QString& text) { return text.toLower(); }

QString foldForSearch(const QString& text)
{
    const QString decomposed = text.toLower().normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            bare.append(c);
    return bare;
}

// ---- ObjectStore ---------------------------------------------------------------------------

ObjectStore::ObjectStore(QString name, QString path, std::shared_ptr<SqlDatabase> db)
    : m_name(std::move(name)), m_path(std::move(path)), m_db(std::move(db))
{
}

ObjectStore::~ObjectStore() = default;

Result<void> ObjectStore::prepareSchema()
{
    auto tables = m_db->tableNames();
    if (!tables.ok())
        return tables.error();
    if (tables->contains(kMetaTable)) {
        auto meta = m_db->query(QStringLiteral("SELECT key, value FROM ") + kMetaTable);
        if (!meta.ok())
            return meta.error();
        QString format;
        int version = 0;
        for (const auto& row : *meta) {
            if (row.value(QStringLiteral("key")).toString() == QLatin1String("format"))
                format = row.value(QStringLiteral("value")).toString();
            if (row.value(QStringLiteral("key")).toString() == QLatin1String("version"))
                version = row.value(QStringLiteral("value")).toInt();
        }
        if (format != kFormat)
            return Error{QStringLiteral("not an object store (format \"%1\")").arg(format), 4};
        if (version > kFormatVersion)
            return Error{QStringLiteral("written by a newer program (version %1)").arg(version), 4};
    } else if (!tables->isEmpty()) {
        return Error{QStringLiteral("a database of another kind (tables: %1)").arg(tables->join(QStringLiteral(", "))), 4};
    }

    // Several writers (the main window and the tray window) may share a file.
    m_db->query(QStringLiteral("PRAGMA journal_mode=WAL"));
    m_db->execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // A vault of tens of thousands of entries is written in one transaction; a larger page cache
    // spills fewer pages to the log while it runs (the memory is taken only when used).
    m_db->execute(QStringLiteral("PRAGMA cache_size=-32768"));

    return m_db->transaction([&]() -> Result<void> {
        QStringList statements = {
            QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kMetaTable + QStringLiteral(" (key TEXT PRIMARY KEY, value TEXT)"),
            QStringLiteral("INSERT OR REPLACE INTO ") + kMetaTable + QStringLiteral(" VALUES ('format', '") + kFormat + QStringLiteral("')"),
            QStringLiteral("INSERT OR REPLACE INTO ") + kMetaTable + QStringLiteral(" VALUES ('version', '") +
                QString::number(kFormatVersion) + QStringLiteral("')"),
        };
        for (const auto& c : objectCollections()) {
            QStringList columns = {QStringLiteral("isarId INTEGER PRIMARY KEY"), QStringLiteral("json BLOB NOT NULL")};
            for (const QString& column : columnsOf(c))
                columns.append(quoted(column) + QStringLiteral(" TEXT"));
            statements.append(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoted(c.name) + QStringLiteral(" (") +
                              columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
            for (const QString& index : c.uniqueIndexes)
                statements.append(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ") + quoted(c.name + QLatin1Char('_') + index) +
                                  QStringLiteral(" ON ") + quoted(c.name) + QLatin1Char('(') + quoted(index) + QLatin1Char(')'));
            for (const QString& column : c.queryColumns) {
                // The names are searched in memory, not through an index.
                if (column.startsWith(QLatin1String("name")))
                    continue;
                statements.append(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + quoted(c.name + QLatin1Char('_') + column) +
                                  QStringLiteral(" ON ") + quoted(c.name) + QLatin1Char('(') + quoted(column) + QLatin1Char(')'));
            }
        }
        // The names the search keeps in memory are read back from this index alone.
        statements.append(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS \"Entry_names\" ON \"Entry\"(\"isarVaultId\", \"nameLower\", \"nameFolded\")"));
        for (const QString& sql : statements) {
            auto done = m_db->execute(sql);
            if (!done.ok())
                return done.error();
        }
        return Result<void>::success();
    });
}

Result<void> ObjectStore::write(const std::function<Result<void>()>& work)
{
    return m_db->transaction(work);
}

Result<std::int64_t> ObjectStore::put(const QString& collection, const records::StoredForm& form)
{
    const ObjectCollection* c = collectionNamed(collection);
    if (!c)
        return Error{QStringLiteral("no collection ") + collection};
    const QStringList columns = columnsOf(*c);
    QStringList names = {QStringLiteral("isarId"), QStringLiteral("json")};
    QStringList marks = {QStringLiteral("?"), QStringLiteral("?")};
    QVariantList args = {form.isarId == records::kAutoIncrementKey ? QVariant() : QVariant(qlonglong(form.isarId)),
                         form.json};
    for (const QString& column : columns) {
        names.append(quoted(column));
        marks.append(QStringLiteral("?"));
        const auto value = form.index(column);
        args.append(value ? QVariant(*value) : QVariant());
    }
    // Replace on conflict: a stored record with the same key or the same unique value goes first.
    const QString sql = QStringLiteral("INSERT OR REPLACE INTO ") + quoted(c->name) + QStringLiteral(" (") +
                        names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) +
                        QLatin1Char(')');
    auto id = m_db->executeInsert(sql, args);
    if (!id.ok())
        return id.error();
    entriesChanged(c->name);
    return std::int64_t(*id);
}

Result<int> ObjectStore::remove(const QString& collection, const QList<ObjectFilter>& filters)
{
    QVariantList args;
    auto t = filteredTable(collection, filters, args);
    if (!t.ok())
        return t.error();
    entriesChanged(t->collection->name);
    return m_db->execute(QStringLiteral("DELETE FROM ") + t->table + t->where, args);
}

Result<bool> ObjectStore::removeById(const QString& collection, std::int64_t isarId)
{
    const ObjectCollection* c = collectionNamed(collection);
    if (!c)
        return Error{QStringLiteral("no collection ") + collection};
    entriesChanged(c->name);
    auto done = m_db->execute(QStringLiteral("DELETE FROM ") + quoted(c->name) + QStringLiteral(" WHERE isarId = ?"),
                              {qlonglong(isarId)});
    if (!done.ok())
        return done.error();
    return *done > 0;
}

Result<QList<records::StoredForm>> ObjectStore::findAll(const QString& collection, const QList<ObjectFilter>& filters)
{
    QVariantList args;
    auto t = filteredTable(collection, filters, args);
    if (!t.ok())
        return t.error();
    auto rows = m_db->query(QStringLiteral("SELECT isarId, json FROM ") + t->table + t->where + QStringLiteral(" ORDER BY isarId"), args);
    if (!rows.ok())
        return rows.error();
    return formsOf(*rows);
}

Result<std::optional<records::StoredForm>> ObjectStore::findFirst(const QString& collection,
                                                                  const QList<ObjectFilter>& filters)
{
    QVariantList args;
    auto t = filteredTable(collection, filters, args);
    if (!t.ok())
        return t.error();
    auto rows = m_db->query(QStringLiteral("SELECT isarId, json FROM ") + t->table + t->where + QStringLiteral(" ORDER BY isarId LIMIT 1"),
                            args);
    if (!rows.ok())
        return rows.error();
    if (rows->isEmpty())
        return std::optional<records::StoredForm>();
    return std::optional<records::StoredForm>(formOf(rows->first()));
}

Result<void> ObjectStore::forEach(const QString& collection, const QList<ObjectFilter>& filters,
                                  const std::function<Result<void>(const records::StoredForm&)>& visit)
{
    QVariantList args;
    auto t = filteredTable(collection, filters, args);
    if (!t.ok())
        return t.error();
    records::StoredForm form;
    return m_db->scan(QStringLiteral("SELECT isarId, json FROM ") + t->table + t->where + QStringLiteral(" ORDER BY isarId"),
                      args, [&](const QSqlQuery& q) {
                          form.isarId = q.value(0).toLongLong();
                          form.json = q.value(1).toByteArray();
                          return visit(form);
                      });
}

Result<QList<records::StoredForm>> ObjectStore::findByIds(const QString& collection, const QList<std::int64_t>& ids)
{
    const ObjectCollection* c = collectionNamed(collection);
    if (!c)
        return Error{QStringLiteral("no collection ") + collection};
    if (ids.isEmpty())
        return QList<records::StoredForm>();
    // One bound value: the keys as a JSON array.
    QByteArray list = "[";
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i)
            list += ',';
        list += QByteArray::number(qlonglong(ids[i]));
    }
    list += ']';
    auto rows = m_db->query(QStringLiteral("SELECT isarId, json FROM ") + quoted(c->name) +
                                QStringLiteral(" WHERE isarId IN (SELECT value FROM json_each(?)) ORDER BY isarId"),
                            {QString::fromLatin1(list)});
    if (!rows.ok())
        return rows.error();
    return formsOf(*rows);
}

Result<int> ObjectStore::count(const QString& collection, const QList<ObjectFilter>& filters)
{
    QVariantList args;
    auto t = filteredTable(collection, filters, args);
    if (!t.ok())
        return t.error();
    auto rows = m_db->query(QStringLiteral("SELECT count(*) FROM ") + t->table + t->where, args);
    if (!rows.ok())
        return rows.error();
    return rows->first().items().value(0).second.toInt();
}

void ObjectStore::entriesChanged(const QString& collection)
{
    if (collection == QLatin1String("Entry"))
        m_namesValid = false;
}

Result<void> ObjectStore::refreshNameIndex()
{
    // Another connection's commit (the other window) changes the data version.
    auto version = m_db->query(QStringLiteral("PRAGMA data_version"));
    if (!version.ok())
        return version.error();
    const qint64 dataVersion = version->isEmpty() ? -1 : version->first().items().value(0).second.toLongLong();
    if (m_namesValid && dataVersion == m_namesDataVersion)
        return Result<void>::success();
    NameIndex index;
    auto done = m_db->scan(QStringLiteral("SELECT isarId, \"isarVaultId\", \"nameLower\", \"nameFolded\" FROM \"Entry\" "
                                          "INDEXED BY \"Entry_names\""),
                           {}, [&](const QSqlQuery& q) -> Result<void> {
                               const QString lower = q.value(2).toString();
                               QString folded = q.value(3).toString();
                               if (folded == lower)
                                   folded.clear();
                               index.ids.append(q.value(0).toLongLong());
                               index.vaults.append(q.value(1).toString());
                               index.lower.append(lower);
                               index.folded.append(folded);
                               return Result<void>::success();
                           });
    if (!done.ok())
        return done;
    m_names = std::move(index);
    m_namesValid = true;
    m_namesDataVersion = dataVersion;
    return Result<void>::success();
}

Result<QList<std::int64_t>> ObjectStore::searchEntryNames(const QString& query, const std::optional<QString>& vaultId)
{
    auto fresh = refreshNameIndex();
    if (!fresh.ok())
        return fresh.error();
    const QString needle = lowerForSearch(query);
    QList<std::int64_t> ids;
    const qsizetype n = m_names.ids.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (vaultId && m_names.vaults[i] != *vaultId)
            continue;
        if (m_names.lower[i].contains(needle) || (!m_names.folded[i].isEmpty() && m_names.folded[i].contains(needle)))
            ids.append(m_names.ids[i]);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// ---- ObjectStores --------------------------------------------------------------------------

QString ObjectStores::filePath(const QString& name, const QString& folder)
{
    return AppPaths::join(folder.isEmpty() ? AppPaths::applicationSupport() : folder, name + QStringLiteral(".objects"));
}

Result<std::shared_ptr<ObjectStore>> ObjectStores::open(const QString& name, const QString& folder)
{
    if (openStores().contains(name))
        return Error{QStringLiteral("The offline cache %1 is already open").arg(name), 5};
    // The name comes from a space record: it must stay one plain file name in the folder.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return Error{QStringLiteral("Not a cache name: \"%1\"").arg(name), 6};
    const QString path = filePath(name, folder);
    auto db = SqlDatabase::open(path);
    if (!db.ok()) {
        const Error error{QStringLiteral("Cannot open the offline cache %1: %2").arg(name, db.error().message), 3};
        LogHelper::writeInLog(error.message);
        return error;
    }
    (*db)->setStatementCaching(true);
    std::shared_ptr<ObjectStore> store(new ObjectStore(name, path, std::move(db).value()));
    auto schema = store->prepareSchema();
    if (!schema.ok()) {
        const Error error{QStringLiteral("Cannot open the offline cache %1: %2 (%3)").arg(name, schema.error().message, path),
                          schema.error().code};
        LogHelper::writeInLog(error.message);
        return error;
    }
    openStores().insert(name, store);
    return store;
}

std::shared_ptr<ObjectStore> ObjectStores::find(const QString& name) { return openStores().value(name); }

void ObjectStores::deleteFromDisk(const QString& name)
{
    auto store = openStores().take(name);
    if (!store)
        return;
    const QString path = store->path();
    store.reset();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
}

void ObjectStores::closeAll() { openStores().clear(); }

} // namespace korvane
