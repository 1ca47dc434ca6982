#pragma once
// Runs the name searches of one offline cache off the UI loop, as a search field types: each
// keystroke starts a search, and a newer search makes the older ones give up and answer nothing
// (their hits would be stale). The search runs on a copy of the store's names in memory; when
// the store holds none that is current (just opened, or the other window wrote), they are read
// first on a connection of the worker's own, shared by the searches waiting for them, and
// handed to the store.
#include "core/Result.h"
#include "storage/objectstore/EntryNameIndex.h"

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class ObjectStore;

class EntrySearchRunner {
public:
    explicit EntrySearchRunner(std::weak_ptr<ObjectStore> store);

    /// The hits of the query, in key order, optionally of one vault; nothing when a newer search
    /// started before this one ended. A failure when the names cannot be read or the store closed.
    QCoro::Task<Result<std::optional<EntryNameHits>>> search(QString query, std::optional<QString> vaultId = {});

private:
    struct State;
    std::weak_ptr<ObjectStore> m_store;
    std::shared_ptr<State> m_state; // shared with the searches still running
};

} // namespace korvane
