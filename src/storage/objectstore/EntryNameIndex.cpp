#include "storage/objectstore/EntryNameIndex.h"

#include <QStringView>
#include <algorithm>

namespace korvane {

QString lowerForSearch(const QString& text) { return text.toLower(); }

QString foldForSearch(const QString& text)
{
    const QString decomposed = text.toLower().normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            bare.append(c);
    return bare;
}

qsizetype EntryNameIndex::lowerBound(std::int64_t isarId) const
{
    const auto begin = m_slots.cbegin();
    return std::lower_bound(begin, m_slots.cend(), isarId, [](const Slot& s, std::int64_t key) { return s.isarId < key; }) -
           begin;
}

qint32 EntryNameIndex::vaultNumber(const QString& vaultId)
{
    const auto it = m_vaultNumbers.constFind(vaultId);
    if (it != m_vaultNumbers.cend())
        return *it;
    const qint32 number = qint32(m_vaults.size());
    m_vaults.append(vaultId);
    m_vaultNumbers.insert(vaultId, number);
    return number;
}

void EntryNameIndex::put(Row row)
{
    if (!row.entryId.isNull()) {
        const auto other = m_keyOfEntry.constFind(row.entryId);
        if (other != m_keyOfEntry.cend() && *other != row.isarId)
            remove(*other);
    }
    Slot slot;
    slot.isarId = row.isarId;
    slot.vault = vaultNumber(row.vaultId);
    slot.textAt = m_text.size();
    slot.lowerSize = qint32(row.lower.size());
    m_text.append(row.lower);
    if (row.folded != row.lower) {
        slot.foldedSize = qint32(row.folded.size());
        m_text.append(row.folded);
    }
    m_liveText += slot.lowerSize + slot.foldedSize;
    if (!row.entryId.isNull())
        m_keyOfEntry.insert(row.entryId, row.isarId);

    const qsizetype at = lowerBound(row.isarId);
    if (at < m_slots.size() && m_slots.at(at).isarId == row.isarId) {
        const Slot old = m_slots.at(at);
        if (old.vault >= 0) {
            m_liveText -= old.lowerSize + old.foldedSize;
            if (!m_entryIds.at(at).isNull() && m_entryIds.at(at) != row.entryId)
                m_keyOfEntry.remove(m_entryIds.at(at));
        } else {
            ++m_live;
        }
        m_slots[at] = slot;
        m_entryIds[at] = std::move(row.entryId);
        m_names[at] = std::move(row.name);
    } else {
        m_slots.insert(at, slot);
        m_entryIds.insert(at, std::move(row.entryId));
        m_names.insert(at, std::move(row.name));
        ++m_live;
    }
    if (m_text.size() > 4096 && m_text.size() > 2 * m_liveText)
        compact();
}

void EntryNameIndex::remove(std::int64_t isarId)
{
    const qsizetype at = lowerBound(isarId);
    if (at == m_slots.size() || m_slots.at(at).isarId != isarId || m_slots.at(at).vault < 0)
        return;
    Slot& slot = m_slots[at];
    if (!m_entryIds.at(at).isNull())
        m_keyOfEntry.remove(m_entryIds.at(at));
    m_liveText -= slot.lowerSize + slot.foldedSize;
    slot.vault = -1;
    m_entryIds[at] = QString();
    m_names[at] = QString();
    --m_live;
    if (m_slots.size() > 1024 && m_slots.size() > 2 * m_live)
        compact();
}

void EntryNameIndex::compact()
{
    QList<Slot> slots;
    QList<QString> entryIds;
    QList<QString> names;
    QString text;
    slots.reserve(m_live);
    entryIds.reserve(m_live);
    names.reserve(m_live);
    text.reserve(m_liveText);
    for (qsizetype i = 0; i < m_slots.size(); ++i) {
        Slot slot = m_slots.at(i);
        if (slot.vault < 0)
            continue;
        const qsizetype from = slot.textAt;
        slot.textAt = text.size();
        text.append(QStringView(m_text).mid(from, slot.lowerSize + slot.foldedSize));
        slots.append(slot);
        entryIds.append(m_entryIds.at(i));
        names.append(m_names.at(i));
    }
    m_slots = std::move(slots);
    m_entryIds = std::move(entryIds);
    m_names = std::move(names);
    m_text = std::move(text);
}

std::optional<EntryNameHits> EntryNameIndex::search(const QString& query, const std::optional<QString>& vaultId,
                                                    const std::function<bool()>& stop) const
{
    const QString needle = lowerForSearch(query);
    EntryNameHits hits;
    hits.m_slots = m_slots;
    hits.m_entryIds = m_entryIds;
    hits.m_names = m_names;
    hits.m_vaults = m_vaults;
    qint32 only = -1;
    if (vaultId) {
        const auto it = m_vaultNumbers.constFind(*vaultId);
        if (it == m_vaultNumbers.cend())
            return hits;
        only = *it;
    }
    const Slot* slots = m_slots.constData();
    const QChar* text = m_text.constData();
    const qsizetype n = m_slots.size();
    for (qsizetype i = 0; i < n; ++i) {
        if ((i & 4095) == 0 && stop && stop())
            return std::nullopt;
        const Slot& s = slots[i];
        if (s.vault < 0 || (only >= 0 && s.vault != only))
            continue;
        if (QStringView(text + s.textAt, s.lowerSize).contains(needle) ||
            (s.foldedSize > 0 && QStringView(text + s.textAt + s.lowerSize, s.foldedSize).contains(needle)))
            hits.m_rows.append(i);
    }
    return hits;
}

EntryNameHit EntryNameHits::at(qsizetype i) const
{
    const qsizetype row = m_rows.at(i);
    const auto& slot = m_slots.at(row);
    return EntryNameHit{slot.isarId, m_entryIds.at(row), m_vaults.at(slot.vault), m_names.at(row)};
}

QStringList EntryNameHits::entryIds(qsizetype from, qsizetype count) const
{
    const qsizetype end = count < 0 ? m_rows.size() : std::min(m_rows.size(), from + count);
    QStringList ids;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < end; ++i)
        ids.append(m_entryIds.at(m_rows.at(i)));
    return ids;
}

QList<std::int64_t> EntryNameHits::keys() const
{
    QList<std::int64_t> keys;
    keys.reserve(m_rows.size());
    for (const qsizetype row : m_rows)
        keys.append(m_slots.at(row).isarId);
    return keys;
}

QList<EntryNameHit> EntryNameHits::toList() const
{
    QList<EntryNameHit> list;
    list.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        list.append(at(i));
    return list;
}

} // namespace korvane
