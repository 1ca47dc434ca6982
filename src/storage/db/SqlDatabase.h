#pragma once
// A small synchronous front over one SQLite file through Qt Sql: prepared statements with bound
// values only, rows as ordered column lists, the file's user version, transactions. Table and
// column names come from our own schema tables, never from data.
#include "core/Result.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <utility>

class QSqlQuery;

namespace korvane {

/// One row, or a column map to insert or update: column names and values in column order.
class SqlRow {
public:
    using Item = std::pair<QString, QVariant>;

    SqlRow() = default;
    SqlRow(std::initializer_list<Item> items) : m_items(items) {}

    /// The value of a column; an invalid QVariant when the row has no such column.
    QVariant value(const QString& column) const;
    bool contains(const QString& column) const;
    /// Sets the column, appending it when missing.
    void set(const QString& column, QVariant value);
    void remove(const QString& column);

    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const QList<Item>& items() const { return m_items; }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

    bool operator==(const SqlRow&) const = default;

private:
    QList<Item> m_items;
};

class SqlDatabase {
public:
    /// What a file that exists must look like before we use it.
    enum class Check {
        /// The file must be a readable SQLite database.
        Readable,
        /// As Readable, and its pages must pass SQLite's quick check (small files only).
        QuickCheck,
    };

    /// Opens (creating when missing) the SQLite file at `path`. A file that is not an SQLite
    /// database, or that is damaged, is refused with a clear error and left untouched.
    static Result<std::shared_ptr<SqlDatabase>> open(const QString& path, Check check = Check::Readable);
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    QString path() const { return m_path; }

    /// Runs one statement; its rows (none for statements that give none).
    Result<QList<SqlRow>> query(const QString& sql, const QVariantList& args = {});
    /// Runs one statement and hands each row to `row` as it is read (no list of rows is built);
    /// the first failure of `row` stops the scan.
    Result<void> scan(const QString& sql, const QVariantList& args, const std::function<Result<void>(const QSqlQuery&)>& row);
    /// Runs one statement; the number of rows it changed.
    Result<int> execute(const QString& sql, const QVariantList& args = {});
    /// Runs an insert statement; the row id it gave.
    Result<qint64> executeInsert(const QString& sql, const QVariantList& args);
    /// Inserts a column map; the new row id.
    Result<qint64> insert(const QString& table, const SqlRow& values);
    /// Updates the rows matching `where` (an SQL condition with "?" placeholders) with the column
    /// map; an empty `where` updates every row. The number of rows changed.
    Result<int> update(const QString& table, const SqlRow& values, const QString& where = {},
                       const QVariantList& whereArgs = {});

    Result<int> userVersion();
    Result<void> setUserVersion(int version);
    /// The names of the tables of the file (SQLite's own excluded).
    Result<QStringList> tableNames();
    Result<QStringList> columnNames(const QString& table);

    /// Runs `work` in one transaction: committed when it succeeds, rolled back otherwise.
    Result<void> transaction(const std::function<Result<void>()>& work);
    bool inTransaction() const { return m_transactionDepth > 0; }

    /// Statements run through query() and execute() stay prepared for the life of the
    /// connection (bulk writes run the same statement many times).
    void setStatementCaching(bool on) { m_caching = on; }

private:
    SqlDatabase(QString path, QString connectionName);
    QSqlQuery* statement(const QString& sql, QSqlQuery& local);
    /// Prepares (or reuses), binds and runs one statement; `local` holds it when not cached.
    Result<QSqlQuery*> run(const QString& sql, const QVariantList& args, QSqlQuery& local);

    QString m_path;
    QString m_connection;
    int m_transactionDepth = 0;
    bool m_caching = false;
    QHash<QString, QSqlQuery*> m_statements;
};

} // namespace korvane
