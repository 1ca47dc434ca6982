#include "state/OfflineEntrySearch.h"

#include "storage/AppDatabase.h"
#include "storage/objectstore/EntrySearchRunner.h"
#include "storage/objectstore/ObjectStore.h"

namespace korvane {

OfflineEntrySearch::OfflineEntrySearch(const AppDatabase& database) : m_database(database) {}

OfflineEntrySearch::~OfflineEntrySearch() = default;

QCoro::Task<Result<std::optional<EntryNameHits>>> OfflineEntrySearch::search(QString query, std::optional<QString> vaultId)
{
    auto context = m_database.getSelectedApplicationContext();
    const QString spaceId = context.ok() && *context && (*context)->id ? *(*context)->id : QString();
    const std::shared_ptr<ObjectStore> store = spaceId.isEmpty() ? nullptr : ObjectStores::find(spaceId);
    if (!store)
        co_return Error{QStringLiteral("No offline cache is open for the selected space")};
    if (!m_runner || spaceId != m_spaceId) {
        m_spaceId = spaceId;
        m_runner = std::make_shared<EntrySearchRunner>(store);
    }
    // The runner stays alive for this search even if another space replaces it meanwhile.
    const std::shared_ptr<EntrySearchRunner> runner = m_runner;
    co_return co_await runner->search(std::move(query), std::move(vaultId));
}

} // namespace korvane
