#include "storage/objectstore/EntrySearchRunner.h"

#include "storage/objectstore/ObjectStore.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <qcoro/qcorofuture.h>

namespace korvane {

struct EntrySearchRunner::State {
    std::atomic<quint64> generation{0};
    // The reading of the names under way, and the mark of the entries taken before it began.
    std::optional<QFuture<Result<EntryNameIndex>>> reading;
    ObjectStore::EntriesMark readingMark;
};

EntrySearchRunner::EntrySearchRunner(std::weak_ptr<ObjectStore> store)
    : m_store(std::move(store)), m_state(std::make_shared<State>())
{
}

QCoro::Task<Result<std::optional<EntryNameHits>>> EntrySearchRunner::search(QString query, std::optional<QString> vaultId)
{
    using Answer = Result<std::optional<EntryNameHits>>;
    // Copies: the search may outlive the runner.
    const std::shared_ptr<State> state = m_state;
    const std::weak_ptr<ObjectStore> weakStore = m_store;
    const quint64 mine = ++state->generation;
    const Error closed{QStringLiteral("The offline cache is closed")};

    std::optional<EntryNameIndex> names;
    {
        const auto store = weakStore.lock();
        if (!store)
            co_return Answer(closed);
        auto current = store->currentEntryNames();
        if (!current.ok())
            co_return Answer(current.error());
        names = std::move(current).value();
        if (!names && !state->reading) {
            auto mark = store->entriesMark();
            if (!mark.ok())
                co_return Answer(mark.error());
            const QString path = store->path();
            const auto read = [path] { return ObjectStore::readEntryNames(path); };
            state->reading = QtConcurrent::run(read);
            state->readingMark = *mark;
        }
    }
    if (!names) {
        const QFuture<Result<EntryNameIndex>> reading = *state->reading;
        const ObjectStore::EntriesMark mark = state->readingMark;
        const Result<EntryNameIndex> read = co_await reading;
        if (state->reading && state->reading->isFinished())
            state->reading.reset();
        if (!read.ok())
            co_return Answer(read.error());
        const auto store = weakStore.lock();
        if (!store)
            co_return Answer(closed);
        // Refused when the entries changed meanwhile; this search still answers from the names
        // as they were read, after it was asked.
        store->adoptEntryNames(*read, mark);
        names = *read;
    }
    if (state->generation != mine)
        co_return Answer(std::optional<EntryNameHits>());

    const auto stale = [state, mine] { return state->generation != mine; };
    const auto find = [index = std::move(*names), query, vaultId, stale] { return index.search(query, vaultId, stale); };
    const QFuture<std::optional<EntryNameHits>> searching = QtConcurrent::run(find);
    std::optional<EntryNameHits> hits = co_await searching;
    if (state->generation != mine)
        hits.reset();
    co_return Answer(std::move(hits));
}

} // namespace korvane
