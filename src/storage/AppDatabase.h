#pragma once
// The application database "korvane.db" in the application support folder: the spaces of the
// four kinds, the selected space, the authenticator's entries, the recently used servers, the
// local user and per-account settings. Stateless: make one wherever it is needed; every
// operation opens the file through database(), which creates or upgrades it to version 100.
// A damaged or foreign file is refused (logged once), never changed.
#include "core/Result.h"
#include "storage/db/SqlDatabase.h"
#include "storage/db/SqlSchema.h"

#include <memory>

namespace korvane {

class AppDatabase {
public:
    static QString fileName() { return QStringLiteral("korvane.db"); }
    static constexpr int kSchemaVersion = 100;

    /// The file in `folder` (the application support folder when empty).
    explicit AppDatabase(QString folder = {});

    QString path() const;
    /// The open database at the current schema, or why it cannot be used.
    Result<std::shared_ptr<SqlDatabase>> database() const;

    /// The ten tables with their columns in creation order.
    static const QList<SqlTable>& tables();
    static const SqlTable& table(const QString& name);
    /// The columns of BrimvaleSettings (shared with the legacy settings database).
    static QList<SqlColumn> brimvaleSettingsColumns();

private:
    QString m_folder;
};

} // namespace korvane
