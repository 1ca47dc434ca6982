#pragma once
// The offline cache of one Business or Pelm space: an SQLite file named by the space id in the
// application support folder, one table per collection. A row holds the record's stored form
// (JSON text), its object id and the values of its indexed and queried fields; a unique index
// replaces the stored record with the same value when another is put. Instances are process-wide
// and found by name; a file that is damaged or not ours is refused and left untouched.
#include "core/Result.h"
#include "records/RecordTypes.h"
#include "storage/objectstore/EntryNameIndex.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace korvane {

class SqlDatabase;

struct ObjectCollection {
    QString name;
    QStringList uniqueIndexes; // replace on conflict
    QStringList queryColumns;  // plain indexes for lookups
};

/// The eleven collections, in registration order.
const QList<ObjectCollection>& objectCollections();

/// An equality filter on an indexed or queried field; no value matches an absent field.
struct ObjectFilter {
    QString column;
    std::optional<QString> value;
};

class ObjectStore {
public:
    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    QString name() const { return m_name; }
    QString path() const { return m_path; }

    /// Runs `work` in one write transaction: all of it is kept, or none of it.
    Result<void> write(const std::function<Result<void>()>& work);

    /// Stores the form; a form carrying the not-yet-stored key gets the next free key. Answers the key.
    /// An entry's form also carries its name as shown ("name", kept in memory for the search and
    /// in no column).
    Result<std::int64_t> put(const QString& collection, const records::StoredForm& form);
    /// Deletes the records matching every filter (all records without filters); the count.
    Result<int> remove(const QString& collection, const QList<ObjectFilter>& filters = {});
    Result<bool> removeById(const QString& collection, std::int64_t isarId);

    /// The records matching every filter, in key order.
    Result<QList<records::StoredForm>> findAll(const QString& collection, const QList<ObjectFilter>& filters = {});
    Result<std::optional<records::StoredForm>> findFirst(const QString& collection,
                                                         const QList<ObjectFilter>& filters = {});
    /// Hands each matching record to `visit` in key order, as it is read: large collections are
    /// decoded without holding all their stored texts at once.
    Result<void> forEach(const QString& collection, const QList<ObjectFilter>& filters,
                         const std::function<Result<void>(const records::StoredForm&)>& visit);
    /// The records with these keys, in key order.
    Result<QList<records::StoredForm>> findByIds(const QString& collection, const QList<std::int64_t>& ids);
    /// The records whose indexed or queried field holds one of the values, in key order.
    Result<QList<records::StoredForm>> findByValues(const QString& collection, const QString& column,
                                                    const QStringList& values);
    Result<int> count(const QString& collection, const QList<ObjectFilter>& filters = {});

    /// The entries whose name matches the query (the rule of `EntryNameIndex::search`), in key
    /// order, optionally of one vault: answered from the names held in memory, no record is read.
    Result<EntryNameHits> searchEntries(const QString& query, const std::optional<QString>& vaultId = {});
    /// The keys of the same entries.
    Result<QList<std::int64_t>> searchEntryNames(const QString& query, const std::optional<QString>& vaultId = {});

    // A search in another thread works on a copy of the names. When the store holds none that
    // is current, the names are read on that thread's own connection and handed back:
    //   mark = entriesMark(); (other thread) names = readEntryNames(path()); adoptEntryNames(names, mark)
    /// The state of the entries: equal marks mean no change came between them, from this store
    /// or from another connection to its file.
    struct EntriesMark {
        quint64 writes = 0;
        qint64 dataVersion = -1;
        bool operator==(const EntriesMark&) const = default;
    };
    Result<EntriesMark> entriesMark();
    /// The names when they are current, without reading the file; a copy that shares its rows.
    Result<std::optional<EntryNameIndex>> currentEntryNames();
    /// Reads the names of the entries of the store file at `path` on a connection of the calling
    /// thread, opened and closed here.
    static Result<EntryNameIndex> readEntryNames(const QString& path);
    /// Takes names read elsewhere when the entries did not change since `mark`, taken before the
    /// reading began; whether it took them.
    bool adoptEntryNames(EntryNameIndex names, const EntriesMark& mark);

private:
    friend class ObjectStores;
    ObjectStore(QString name, QString path, std::shared_ptr<SqlDatabase> db);
    Result<void> prepareSchema();
    Result<qint64> dataVersion();
    /// Reads the names when the store holds none, or when another connection (the other window)
    /// changed the entries. The store's own writes keep them up to date in place.
    Result<void> refreshNameIndex();
    bool isEntries(const ObjectCollection& c) const;

    QString m_name;
    QString m_path;
    std::shared_ptr<SqlDatabase> m_db;
    std::optional<EntryNameIndex> m_names; // none: to be read before the next search
    qint64 m_namesDataVersion = -1;
    quint64 m_entryWrites = 0;
};

/// The open instances of this process, by name.
class ObjectStores {
public:
    /// The file of the instance `name` in `folder` (the application support folder when empty).
    static QString filePath(const QString& name, const QString& folder = {});
    /// Opens the instance. Opening a name that is already open fails, as does a name that is no
    /// plain file name, or a file that is damaged or not an object store (logged).
    static Result<std::shared_ptr<ObjectStore>> open(const QString& name, const QString& folder = {});
    /// The open instance of that name, or none.
    static std::shared_ptr<ObjectStore> find(const QString& name);
    /// Closes the instance and deletes its files; nothing when no such instance is open.
    static void deleteFromDisk(const QString& name);
    /// Closes every instance (the files stay). For the end of a run and for tests.
    static void closeAll();
};

} // namespace korvane
