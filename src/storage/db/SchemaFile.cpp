#include "storage/db/SchemaFile.h"

#include "storage/LogHelper.h"

#include <QSet>

namespace korvane {

namespace {

// Files already checked page by page in this run; later opens only read the header.
QSet<QString>& checkedFiles()
{
    static QSet<QString> files;
    return files;
}

QSet<QString>& reportedFiles()
{
    static QSet<QString> files;
    return files;
}

Error refuse(const QString& path, const QString& label, const QString& reason, int code)
{
    const Error error{QStringLiteral("Cannot use the ") + label + QStringLiteral(": ") + reason, code};
    // One log line per file and run: every operation on a refused file fails the same way.
    if (!reportedFiles().contains(path)) {
        reportedFiles().insert(path);
        LogHelper::writeInLog(error.message);
    }
    return error;
}

} // namespace

Result<std::shared_ptr<SqlDatabase>> openSchemaFile(const QString& path, const SchemaFileLayout& layout)
{
    const bool firstOpen = !checkedFiles().contains(path);
    auto opened = SqlDatabase::open(path, firstOpen ? SqlDatabase::Check::QuickCheck : SqlDatabase::Check::Readable);
    if (!opened.ok())
        return refuse(path, layout.label, opened.error().message, opened.error().code);
    std::shared_ptr<SqlDatabase> db = std::move(opened).value();
    checkedFiles().insert(path);

    auto version = db->userVersion();
    if (!version.ok())
        return refuse(path, layout.label, version.error().message, 3);
    if (*version >= layout.version)
        return db; // current, or written by a newer program: no step runs

    auto tables = db->tableNames();
    if (!tables.ok())
        return refuse(path, layout.label, tables.error().message, 3);
    QStringList foreignTables;
    bool anyOwn = false;
    for (const QString& t : *tables) {
        if (layout.ownTables.contains(t))
            anyOwn = true;
        else
            foreignTables.append(t);
    }
    // A new file of ours is empty; an older one holds some of our tables. Anything else belongs
    // to another program and is left alone.
    const bool foreign = (*version == 0 && !foreignTables.isEmpty()) || (*version > 0 && !tables->isEmpty() && !anyOwn);
    if (foreign)
        return refuse(path, layout.label,
                      path + QStringLiteral(" is a database of another kind (tables: ") + tables->join(QStringLiteral(", ")) +
                          QLatin1Char(')'),
                      4);

    const int oldVersion = *version;
    auto steps = db->transaction([&]() -> Result<void> {
        Result<void> step = oldVersion == 0 ? layout.onCreate(*db) : layout.onUpgrade(*db, layout.version, oldVersion);
        if (!step.ok())
            return step;
        return db->setUserVersion(layout.version);
    });
    if (!steps.ok()) {
        // Not a refusal of the file: the next operation tries again.
        LogHelper::writeInLog(QStringLiteral("Cannot prepare the ") + layout.label + QStringLiteral(": ") +
                              steps.error().message);
        return steps.error();
    }
    return db;
}

} // namespace korvane
