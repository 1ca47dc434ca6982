#pragma once
// The names of a store's cached entries, held in memory for the search by name: per entry its
// key, id, vault and name as shown, with the two forms the search compares. The store keeps it
// up to date as it writes. Copies share their rows (Qt's implicit sharing): a search may run on
// a copy in another thread while the store goes on changing its own, which then detaches.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace korvane {

/// The text of a name as the entry search compares it: lower-cased, and without diacritics.
QString foldForSearch(const QString& text);
QString lowerForSearch(const QString& text);

/// One entry found by its name: enough to list it without reading its record.
struct EntryNameHit {
    std::int64_t isarId = 0;
    QString entryId;
    QString vaultId;
    QString name;
    bool operator==(const EntryNameHit&) const = default;
};

class EntryNameHits;

class EntryNameIndex {
public:
    struct Row {
        std::int64_t isarId = 0;
        QString entryId;
        QString vaultId;
        QString name;
        QString lower;  // lowerForSearch(name)
        QString folded; // foldForSearch(name)
    };

    /// Adds the row; the rows with its key or its entry id go first (as the table's replace on
    /// conflict does).
    void put(Row row);
    /// Drops the row with this key; nothing when there is none.
    void remove(std::int64_t isarId);
    qsizetype size() const { return m_live; }

    /// The rows whose name matches the query, in key order, optionally of one vault only. The
    /// rule: the lower-cased name, or the lower-cased name without diacritics, contains the
    /// lower-cased query. `stop` is asked now and then; once it says so the search gives up and
    /// answers nothing.
    std::optional<EntryNameHits> search(const QString& query, const std::optional<QString>& vaultId = {},
                                        const std::function<bool()>& stop = {}) const;

private:
    friend class EntryNameHits;
    // Laid out for the search: the fixed part of each row in one list, its two forms in one
    // shared text, so that a pass over 100,000 names reads a few megabytes in order.
    struct Slot {
        std::int64_t isarId = 0;
        qsizetype textAt = 0; // the lower-cased name in m_text, the folded one right after it
        qint32 lowerSize = 0;
        qint32 foldedSize = 0; // 0 where the folded name equals the lower-cased one
        qint32 vault = -1;     // in m_vaults; -1: the row was removed
    };
    qsizetype lowerBound(std::int64_t isarId) const;
    qint32 vaultNumber(const QString& vaultId);
    void compact();

    // In key order, with the ids and names as shown beside them. A removed row stays as a dead
    // slot (a later put of its key, as when an entry is written again, revives it in place)
    // until the dead outnumber the live; a changed row's old text stays until the same.
    QList<Slot> m_slots;
    QList<QString> m_entryIds;
    QList<QString> m_names;
    QString m_text;
    qsizetype m_liveText = 0;
    QStringList m_vaults;
    QHash<QString, qint32> m_vaultNumbers;
    QHash<QString, std::int64_t> m_keyOfEntry; // entry id -> key, live rows only
    qsizetype m_live = 0;
};

/// The hits of one search, each read when it is shown: the positions of the matching rows in the
/// names as they were searched, which the hits share (a later change of the store's names leaves
/// them as they are). Tens of thousands of hits cost no more than their positions.
class EntryNameHits {
public:
    EntryNameHits() = default;
    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    EntryNameHit at(qsizetype i) const;
    std::int64_t keyAt(qsizetype i) const { return m_slots.at(m_rows.at(i)).isarId; }
    QString entryIdAt(qsizetype i) const { return m_entryIds.at(m_rows.at(i)); }
    QString nameAt(qsizetype i) const { return m_names.at(m_rows.at(i)); }
    QString vaultIdAt(qsizetype i) const { return m_vaults.at(m_slots.at(m_rows.at(i)).vault); }
    /// The entry ids of `count` hits from `from` (to the end when negative): the rows a view shows.
    QStringList entryIds(qsizetype from = 0, qsizetype count = -1) const;
    QList<std::int64_t> keys() const;
    QList<EntryNameHit> toList() const;

private:
    friend class EntryNameIndex;
    QList<EntryNameIndex::Slot> m_slots;
    QList<QString> m_entryIds;
    QList<QString> m_names;
    QStringList m_vaults;
    QList<qsizetype> m_rows;
};

} // namespace korvane
