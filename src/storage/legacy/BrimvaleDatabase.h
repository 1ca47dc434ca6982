#pragma once
// The older settings database "brimvale.db" (schema version 25): per-account settings, a user
// and the favourite entries of the cloud accounts. A damaged or foreign file is refused (logged
// once), never changed.
#include "core/Result.h"
#include "records/local/AppRecords.h"
#include "storage/db/SqlDatabase.h"
#include "storage/db/SqlSchema.h"

#include <memory>
#include <optional>

namespace korvane {

class BrimvaleDatabase {
public:
    static QString fileName() { return QStringLiteral("brimvale.db"); }
    static constexpr int kSchemaVersion = 25;

    explicit BrimvaleDatabase(QString folder = {});

    QString path() const;
    Result<std::shared_ptr<SqlDatabase>> database() const;
    static const QList<SqlTable>& tables();

    /// The setting marked current (the first one in table order).
    Result<std::optional<records::BrimvaleSetting>> getCurrentBrimvaleSetting(const std::optional<QString>& id = {}) const;
    Result<std::optional<records::PersonalServiceUser>> getCurrentUser() const;

private:
    QString m_folder;
};

} // namespace korvane
