#pragma once
// Tables described as data: each table's columns in creation order, from which the creation
// statements come. The statements are built from these constants only.
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

struct SqlColumn {
    QString name;
    QString type; // "TEXT", "INTEGER", "BLOB", or a full declaration such as "TEXT PRIMARY KEY UNIQUE"
};

struct SqlTable {
    QString name;
    QList<SqlColumn> columns;

    QStringList columnNames() const;
    bool hasColumn(const QString& column) const;
    /// "CREATE TABLE [IF NOT EXISTS] name (col type, ...)".
    QString createStatement(bool ifNotExists = true) const;
};

} // namespace korvane
