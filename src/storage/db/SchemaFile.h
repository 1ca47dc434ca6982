#pragma once
// Opening a versioned SQLite file of ours: creation when new, upgrade when older, and refusal of
// a file that is damaged or belongs to something else (it is never changed or replaced then).
#include "core/Result.h"
#include "storage/db/SqlDatabase.h"

#include <functional>
#include <memory>

namespace korvane {

struct SchemaFileLayout {
    QString label;              // for messages: "application database"
    int version = 0;            // the schema version (SQLite user version) we write
    QStringList ownTables;      // the tables a file of ours may hold
    std::function<Result<void>(SqlDatabase&)> onCreate;
    std::function<Result<void>(SqlDatabase&, int newVersion, int oldVersion)> onUpgrade;
};

/// Opens the file, creating or upgrading it as `layout` says. Every refusal is logged once per
/// file and run.
Result<std::shared_ptr<SqlDatabase>> openSchemaFile(const QString& path, const SchemaFileLayout& layout);

} // namespace korvane
