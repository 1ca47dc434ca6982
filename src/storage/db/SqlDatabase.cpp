#include "storage/db/SqlDatabase.h"

#include "platform/AtomicFile.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cerrno>
#include <cstring>

namespace korvane {

QVariant SqlRow::value(const QString& column) const
{
    for (const auto& [name, value] : m_items)
        if (name == column)
            return value;
    return {};
}

bool SqlRow::contains(const QString& column) const
{
    for (const auto& item : m_items)
        if (item.first == column)
            return true;
    return false;
}

void SqlRow::set(const QString& column, QVariant value)
{
    for (auto& item : m_items) {
        if (item.first == column) {
            item.second = std::move(value);
            return;
        }
    }
    m_items.append(Item(column, std::move(value)));
}

void SqlRow::remove(const QString& column)
{
    m_items.removeIf([&](const Item& item) { return item.first == column; });
}

namespace {

QAtomicInteger<quint64> g_connectionCounter;

Error sqlError(const QString& what, const QSqlError& error)
{
    const QString detail = error.text().trimmed();
    return Error{what + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail), 1};
}

QSqlDatabase connection(const QString& name)
{
    return QSqlDatabase::database(name, false);
}

// Binds the values positionally; a null QVariant binds SQL NULL.
bool bindAndRun(QSqlQuery& q, const QVariantList& args)
{
    for (qsizetype i = 0; i < args.size(); ++i)
        q.bindValue(int(i), args[i]);
    return q.exec();
}

bool prepareAndRun(QSqlQuery& q, const QString& sql, const QVariantList& args)
{
    if (!q.prepare(sql))
        return false;
    return bindAndRun(q, args);
}

} // namespace

SqlDatabase::SqlDatabase(QString path, QString connectionName)
    : m_path(std::move(path)), m_connection(std::move(connectionName))
{
}

SqlDatabase::~SqlDatabase()
{
    qDeleteAll(m_statements);
    m_statements.clear();
    {
        QSqlDatabase db = connection(m_connection);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

Result<std::shared_ptr<SqlDatabase>> SqlDatabase::open(const QString& path, Check check)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Error{QStringLiteral("Not a database file: ") + path, 2};
    if (!AtomicFile::makePrivateFolder(info.absolutePath()))
        return Error{QStringLiteral("Cannot create the folder of ") + path, 2};
    // The file exists, owner-only, before SQLite opens it: SQLite gives its journal, WAL and
    // shared-memory files the database file's mode, so they are private too. Side files left by
    // an older version are narrowed as well.
    if (!AtomicFile::makePrivateFile(path))
        return Error{QStringLiteral("Cannot create ") + path + QStringLiteral(": ") +
                         QString::fromLocal8Bit(std::strerror(errno)),
                     2};
    for (const char* side : {"-journal", "-wal", "-shm"})
        AtomicFile::restrictToOwner(path + QLatin1String(side));

    const QString name = QStringLiteral("korvane-sql-") + QString::number(++g_connectionCounter);
    std::shared_ptr<SqlDatabase> db(new SqlDatabase(path, name));
    {
        QSqlDatabase handle = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        handle.setDatabaseName(path);
        // The main window and the tray window share the files: wait for the other's lock.
        handle.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!handle.open())
            return sqlError(QStringLiteral("Cannot open ") + path, handle.lastError());
    }
    // SQLite reads the header lazily: make it read now, so that a file of another kind or a
    // damaged one is refused before anything is written to it.
    auto probe = db->query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!probe.ok())
        return Error{QStringLiteral("Not a readable database: ") + path + QStringLiteral(" (") +
                         probe.error().message + QLatin1Char(')'),
                     3};
    if (check == Check::QuickCheck) {
        auto verdict = db->query(QStringLiteral("PRAGMA quick_check"));
        if (!verdict.ok())
            return Error{QStringLiteral("Damaged database: ") + path + QStringLiteral(" (") +
                             verdict.error().message + QLatin1Char(')'),
                         3};
        const QString first = verdict->isEmpty() ? QString() : verdict->first().items().value(0).second.toString();
        if (first != QLatin1String("ok"))
            return Error{QStringLiteral("Damaged database: ") + path + QStringLiteral(" (") + first +
                             QLatin1Char(')'),
                         3};
    }
    return db;
}

QSqlQuery* SqlDatabase::statement(const QString& sql, QSqlQuery& local)
{
    if (!m_caching) {
        local.setForwardOnly(true);
        return local.prepare(sql) ? &local : nullptr;
    }
    auto it = m_statements.constFind(sql);
    if (it != m_statements.cend())
        return *it;
    auto* q = new QSqlQuery(connection(m_connection));
    q->setForwardOnly(true);
    if (!q->prepare(sql)) {
        local = *q;
        delete q;
        return nullptr;
    }
    m_statements.insert(sql, q);
    return q;
}

Result<QSqlQuery*> SqlDatabase::run(const QString& sql, const QVariantList& args, QSqlQuery& local)
{
    QSqlQuery* prepared = statement(sql, local);
    if (!prepared)
        return sqlError(QStringLiteral("Statement failed (") + sql + QLatin1Char(')'), local.lastError());
    if (!bindAndRun(*prepared, args))
        return sqlError(QStringLiteral("Statement failed (") + sql + QLatin1Char(')'), prepared->lastError());
    return prepared;
}

Result<QList<SqlRow>> SqlDatabase::query(const QString& sql, const QVariantList& args)
{
    QSqlQuery local(connection(m_connection));
    auto ran = run(sql, args, local);
    if (!ran.ok())
        return ran.error();
    QSqlQuery& q = **ran;
    QList<SqlRow> rows;
    if (!q.isSelect()) {
        q.finish();
        return rows;
    }
    const QSqlRecord record = q.record();
    const int columns = record.count();
    QStringList names;
    names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        names.append(record.fieldName(i));
    while (q.next()) {
        SqlRow row;
        for (int i = 0; i < columns; ++i)
            row.set(names[i], q.value(i));
        rows.append(std::move(row));
    }
    const QSqlError error = q.lastError();
    // A finished statement releases its read lock at once.
    q.finish();
    if (error.isValid())
        return sqlError(QStringLiteral("Reading rows failed (") + sql + QLatin1Char(')'), error);
    return rows;
}

Result<void> SqlDatabase::scan(const QString& sql, const QVariantList& args,
                               const std::function<Result<void>(const QSqlQuery&)>& row)
{
    QSqlQuery local(connection(m_connection));
    auto ran = run(sql, args, local);
    if (!ran.ok())
        return ran.error();
    QSqlQuery& q = **ran;
    Result<void> result = Result<void>::success(); // no rows: nothing failed
    while (q.next()) {
        result = row(q);
        if (!result.ok())
            break;
    }
    const QSqlError error = q.lastError();
    q.finish();
    if (!result.ok())
        return result;
    if (error.isValid())
        return sqlError(QStringLiteral("Reading rows failed (") + sql + QLatin1Char(')'), error);
    return Result<void>::success();
}

Result<int> SqlDatabase::execute(const QString& sql, const QVariantList& args)
{
    QSqlQuery local(connection(m_connection));
    auto ran = run(sql, args, local);
    if (!ran.ok())
        return ran.error();
    QSqlQuery& q = **ran;
    const int changed = q.numRowsAffected();
    q.finish();
    return changed;
}

Result<qint64> SqlDatabase::executeInsert(const QString& sql, const QVariantList& args)
{
    QSqlQuery local(connection(m_connection));
    auto ran = run(sql, args, local);
    if (!ran.ok())
        return ran.error();
    QSqlQuery& q = **ran;
    const qint64 id = q.lastInsertId().toLongLong();
    q.finish();
    return id;
}

Result<qint64> SqlDatabase::insert(const QString& table, const SqlRow& values)
{
    QStringList columns;
    QStringList marks;
    QVariantList args;
    for (const auto& [column, value] : values) {
        columns.append(QLatin1Char('"') + column + QLatin1Char('"'));
        marks.append(QStringLiteral("?"));
        args.append(value);
    }
    QString sql = QStringLiteral("INSERT INTO ") + table;
    if (columns.isEmpty())
        sql += QStringLiteral(" DEFAULT VALUES");
    else
        sql += QStringLiteral(" (") + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
               marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QSqlQuery q(connection(m_connection));
    if (!prepareAndRun(q, sql, args))
        return sqlError(QStringLiteral("Insert into ") + table + QStringLiteral(" failed"), q.lastError());
    return q.lastInsertId().toLongLong();
}

Result<int> SqlDatabase::update(const QString& table, const SqlRow& values, const QString& where,
                                const QVariantList& whereArgs)
{
    if (values.isEmpty())
        return 0;
    QStringList sets;
    QVariantList args;
    for (const auto& [column, value] : values) {
        sets.append(QLatin1Char('"') + column + QStringLiteral("\" = ?"));
        args.append(value);
    }
    QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QLatin1Char(','));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    args.append(whereArgs);
    return execute(sql, args);
}

Result<int> SqlDatabase::userVersion()
{
    auto rows = query(QStringLiteral("PRAGMA user_version"));
    if (!rows.ok())
        return rows.error();
    return rows->isEmpty() ? 0 : rows->first().items().value(0).second.toInt();
}

Result<void> SqlDatabase::setUserVersion(int version)
{
    // PRAGMA takes no bound values; the version is an integer of ours.
    auto done = execute(QStringLiteral("PRAGMA user_version = ") + QString::number(version));
    if (!done.ok())
        return done.error();
    return Result<void>::success();
}

Result<QStringList> SqlDatabase::tableNames()
{
    auto rows = query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    if (!rows.ok())
        return rows.error();
    QStringList names;
    for (const auto& row : *rows)
        names.append(row.value(QStringLiteral("name")).toString());
    return names;
}

Result<QStringList> SqlDatabase::columnNames(const QString& table)
{
    auto rows = query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    if (!rows.ok())
        return rows.error();
    QStringList names;
    for (const auto& row : *rows)
        names.append(row.value(QStringLiteral("name")).toString());
    return names;
}

Result<void> SqlDatabase::transaction(const std::function<Result<void>()>& work)
{
    // Nested calls join the outer transaction.
    if (m_transactionDepth > 0) {
        ++m_transactionDepth;
        Result<void> result = work();
        --m_transactionDepth;
        return result;
    }
    QSqlDatabase db = connection(m_connection);
    if (!db.transaction())
        return sqlError(QStringLiteral("Cannot start a transaction"), db.lastError());
    ++m_transactionDepth;
    Result<void> result = work();
    --m_transactionDepth;
    if (!result.ok()) {
        db.rollback();
        return result;
    }
    if (!db.commit()) {
        const Error error = sqlError(QStringLiteral("Cannot commit"), db.lastError());
        db.rollback();
        return error;
    }
    return Result<void>::success();
}

} // namespace korvane
