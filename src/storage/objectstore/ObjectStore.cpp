#include "storage/objectstore/ObjectStore.h"

#include "core/AppPaths.h"
#include "storage/LogHelper.h"
#include "storage/db/SqlDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <simdjson.h>
#include <string>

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

const QString kEntries = QStringLiteral("Entry");

// The name as shown has no column: it is picked out of the entry's stored form (metadata.name),
// reading no further than it. Null when the form has none.
QString shownNameOf(const QByteArray& stored)
{
    thread_local simdjson::ondemand::parser parser;
    thread_local std::string text;
    text.assign(stored.constData(), std::size_t(stored.size()));
    text.resize(text.size() + simdjson::SIMDJSON_PADDING);
    auto document = parser.iterate(text.data(), std::size_t(stored.size()), text.size());
    std::string_view name;
    if (document["metadata"]["name"].get_string().get(name) != simdjson::SUCCESS)
        return QString();
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// One row of the names' index from a query answering isarId, entryId, isarVaultId, the stored
// form, nameLower and nameFolded.
EntryNameIndex::Row nameRowOf(const QSqlQuery& q)
{
    return EntryNameIndex::Row{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                               shownNameOf(q.value(3).toByteArray()), q.value(4).toString(), q.value(5).toString()};
}

// Reads go straight to the file's pages through a memory map instead of copying each page into
// the page cache: reading a large vault stays linear in its size once the file outgrows the
// cache. The map covers the file as it grows, up to SQLite's own limit (it clamps the value).
void mapFile(SqlDatabase& db) { (void)db.query(QStringLiteral("PRAGMA mmap_size=") + QString::number(qint64(1) << 40)); }

Result<EntryNameIndex> readNames(SqlDatabase& db)
{
    EntryNameIndex names;
    auto done = db.scan(QStringLiteral("SELECT isarId, \"entryId\", \"isarVaultId\", json, \"nameLower\", \"nameFolded\" "
                                       "FROM \"Entry\" ORDER BY isarId"),
                        {}, [&](const QSqlQuery& q) -> Result<void> {
                            names.put(nameRowOf(q));
                            return Result<void>::success();
                        });
    if (!done.ok())
        return done.error();
    return names;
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
    (void)m_db->query(QStringLiteral("PRAGMA journal_mode=WAL"));
    (void)m_db->execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // A vault of tens of thousands of entries is written in one transaction; a larger page cache
    // spills fewer pages to the log while it runs (the memory is taken only when used).
    (void)m_db->execute(QStringLiteral("PRAGMA cache_size=-32768"));
    mapFile(*m_db);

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
        // The names the search keeps in memory are read once from the table and then kept up to
        // date by the writes: the index earlier files have for reading them back only slows writes.
        statements.append(QStringLiteral("DROP INDEX IF EXISTS \"Entry_names\""));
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
    auto done = m_db->transaction(work);
    // Rolled back: the names in memory may hold changes that never landed.
    if (!done.ok())
        m_names.reset();
    return done;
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
    if (isEntries(*c))
        ++m_entryWrites;
    auto id = m_db->executeInsert(sql, args);
    if (!id.ok())
        return id.error();
    // The names in memory follow, from the form as its columns do; the name as shown travels
    // with the form (its "name" value, kept in no column).
    if (isEntries(*c) && m_names) {
        const auto value = [&form](const QString& index) { return form.index(index).value_or(QString()); };
        m_names->put(EntryNameIndex::Row{*id, value(QStringLiteral("entryId")), value(QStringLiteral("isarVaultId")),
                                         value(QStringLiteral("name")), value(QStringLiteral("nameLower")),
                                         value(QStringLiteral("nameFolded"))});
    }
    return std::int64_t(*id);
}

Result<int> ObjectStore::remove(const QString& collection, const QList<ObjectFilter>& filters)
{
    QVariantList args;
    auto t = filteredTable(collection, filters, args);
    if (!t.ok())
        return t.error();
    const QString sql = QStringLiteral("DELETE FROM ") + t->table + t->where;
    if (!isEntries(*t->collection))
        return m_db->execute(sql, args);
    ++m_entryWrites;
    if (!m_names)
        return m_db->execute(sql, args);
    // The keys about to go leave the names in memory. (Asked first, not returned by the delete:
    // a delete returning its rows keeps a statement journal of every page it changes. A commit
    // of another connection in between makes the names be read again anyway.)
    QList<std::int64_t> going;
    auto listed = m_db->scan(QStringLiteral("SELECT isarId FROM ") + t->table + t->where, args,
                             [&](const QSqlQuery& q) -> Result<void> {
                                 going.append(q.value(0).toLongLong());
                                 return Result<void>::success();
                             });
    if (!listed.ok())
        return listed.error();
    auto done = m_db->execute(sql, args);
    if (!done.ok())
        return done.error();
    for (const std::int64_t key : std::as_const(going))
        m_names->remove(key);
    return done;
}

Result<bool> ObjectStore::removeById(const QString& collection, std::int64_t isarId)
{
    const ObjectCollection* c = collectionNamed(collection);
    if (!c)
        return Error{QStringLiteral("no collection ") + collection};
    if (isEntries(*c))
        ++m_entryWrites;
    auto done = m_db->execute(QStringLiteral("DELETE FROM ") + quoted(c->name) + QStringLiteral(" WHERE isarId = ?"),
                              {qlonglong(isarId)});
    if (!done.ok())
        return done.error();
    if (*done > 0 && isEntries(*c) && m_names)
        m_names->remove(isarId);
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

Result<QList<records::StoredForm>> ObjectStore::findByValues(const QString& collection, const QString& column,
                                                            const QStringList& values)
{
    const ObjectCollection* c = collectionNamed(collection);
    if (!c)
        return Error{QStringLiteral("no collection ") + collection};
    if (!columnsOf(*c).contains(column))
        return Error{QStringLiteral("%1 has no indexed field %2").arg(c->name, column)};
    if (values.isEmpty())
        return QList<records::StoredForm>();
    // One bound value: the values as a JSON array.
    const QByteArray list = QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact);
    auto rows = m_db->query(QStringLiteral("SELECT isarId, json FROM ") + quoted(c->name) + QStringLiteral(" WHERE ") + quoted(column) +
                                QStringLiteral(" IN (SELECT value FROM json_each(?)) ORDER BY isarId"),
                            {QString::fromUtf8(list)});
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

bool ObjectStore::isEntries(const ObjectCollection& c) const { return c.name == kEntries; }

Result<qint64> ObjectStore::dataVersion()
{
    // Changes with every commit of another connection (the other window), not with ours.
    auto version = m_db->query(QStringLiteral("PRAGMA data_version"));
    if (!version.ok())
        return version.error();
    return version->isEmpty() ? qint64(-1) : version->first().items().value(0).second.toLongLong();
}

Result<void> ObjectStore::refreshNameIndex()
{
    auto version = dataVersion();
    if (!version.ok())
        return version.error();
    if (m_names && *version == m_namesDataVersion)
        return Result<void>::success();
    m_names.reset();
    auto names = readNames(*m_db);
    if (!names.ok())
        return names.error();
    m_names = std::move(names).value();
    m_namesDataVersion = *version;
    return Result<void>::success();
}

Result<EntryNameHits> ObjectStore::searchEntries(const QString& query, const std::optional<QString>& vaultId)
{
    auto fresh = refreshNameIndex();
    if (!fresh.ok())
        return fresh.error();
    return *m_names->search(query, vaultId);
}

Result<QList<std::int64_t>> ObjectStore::searchEntryNames(const QString& query, const std::optional<QString>& vaultId)
{
    auto hits = searchEntries(query, vaultId);
    if (!hits.ok())
        return hits.error();
    return hits->keys();
}

Result<ObjectStore::EntriesMark> ObjectStore::entriesMark()
{
    auto version = dataVersion();
    if (!version.ok())
        return version.error();
    return EntriesMark{m_entryWrites, *version};
}

Result<std::optional<EntryNameIndex>> ObjectStore::currentEntryNames()
{
    auto version = dataVersion();
    if (!version.ok())
        return version.error();
    if (!m_names || *version != m_namesDataVersion)
        return std::optional<EntryNameIndex>();
    return m_names;
}

Result<EntryNameIndex> ObjectStore::readEntryNames(const QString& path)
{
    // Never creates the file: a store deleted meanwhile is an error, not a new empty file.
    if (!QFileInfo(path).isFile())
        return Error{QStringLiteral("No offline cache at ") + path};
    auto db = SqlDatabase::open(path);
    if (!db.ok())
        return db.error();
    mapFile(**db);
    return readNames(**db);
}

bool ObjectStore::adoptEntryNames(EntryNameIndex names, const EntriesMark& mark)
{
    auto now = entriesMark();
    if (!now.ok() || !(*now == mark))
        return false;
    m_names = std::move(names);
    m_namesDataVersion = mark.dataVersion;
    return true;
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
