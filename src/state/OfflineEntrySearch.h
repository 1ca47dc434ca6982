#pragma once
// The offline name search of the space opened now, as a search field types: each keystroke asks,
// a newer keystroke makes the older search answer nothing, and the work runs off the UI loop.
// The search follows the selected space: opening another space starts over on its cache.
#include "core/Result.h"
#include "storage/objectstore/EntryNameIndex.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class AppDatabase;
class EntrySearchRunner;

class OfflineEntrySearch {
public:
    explicit OfflineEntrySearch(const AppDatabase& database);
    ~OfflineEntrySearch();

    /// The hits of the query in the selected space's cache, optionally of one vault; nothing when
    /// a newer search started first; a failure when no cache of that space is open.
    QCoro::Task<Result<std::optional<EntryNameHits>>> search(QString query, std::optional<QString> vaultId = {});

private:
    const AppDatabase& m_database;
    QString m_spaceId;
    std::shared_ptr<EntrySearchRunner> m_runner;
};

} // namespace korvane
