#pragma once
// The offline cache of one Business or Pelm space: an SQLite file named by the space id in the
// application support folder, one table per collection. A row holds the record's stored form
// (JSON text), its object id and the values of its indexed and queried fields; a unique index
// replaces the stored record with the same value when another is put. Instances are process-wide
// and found by name; a file that is damaged or not ours is refused and left untouched.
#include "core/Result.h"
#include "records/RecordTypes.h"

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
    Result<int> count(const QString& collection, const QList<ObjectFilter>& filters = {});

    /// The keys of the entries whose name matches the query: the lower-cased name, or the
    /// lower-cased name without diacritics, contains the lower-cased query.
    Result<QList<std::int64_t>> searchEntryNames(const QString& query, const std::optional<QString>& vaultId = {});

private:
    friend class ObjectStores;
    ObjectStore(QString name, QString path, std::shared_ptr<SqlDatabase> db);
    Result<void> prepareSchema();
    /// Entry names in memory for the search; rebuilt after any change of the entries (ours, or
    /// another process's, which SQLite's data version reveals).
    struct NameIndex {
        QList<std::int64_t> ids;
        QStringList vaults;
        QStringList lower;
        QStringList folded; // empty where it equals the lower-cased name
    };
    Result<void> refreshNameIndex();
    void entriesChanged(const QString& collection);

    QString m_name;
    QString m_path;
    std::shared_ptr<SqlDatabase> m_db;
    NameIndex m_names;
    bool m_namesValid = false;
    qint64 m_namesDataVersion = -1;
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

/// The text of a name as the entry search compares it: lower-cased, and without diacritics.
QString foldForSearch(const QString& text);
QString lowerForSearch(const QString& text);

} // namespace korvane
