#include "state/TrayQuickAccessModel.h"

#include <QPointer>
#include <QTimer>

namespace korvane {

using namespace records;

namespace {
std::optional<QString> idOf(const TrayQuickAccessEntity& e) { return e.vault ? e.vault->id : std::nullopt; }
std::optional<QString> pelmIdOf(const TrayQuickAccessEntity& e)
{
    return e.pelmVault ? std::optional<QString>(e.pelmVault->identity()) : std::nullopt;
}
} // namespace

void TrayQuickAccessModel::addTrayQuickAccessEntity(const std::optional<Vault>& vault, const QList<Entry>& entries)
{
    if (!vault)
        return;
    const bool present = std::any_of(m_business.cbegin(), m_business.cend(), [&](const TrayQuickAccessEntity& e) { return idOf(e) == vault->id; });
    if (!present) {
        TrayQuickAccessEntity entity;
        entity.entries = entries;
        entity.vault = *vault;
        m_business.append(entity);
    }
    m_business.removeIf([&](const TrayQuickAccessEntity& e) { return idOf(e) != vault->id; });
}

void TrayQuickAccessModel::setTrayQuickAccessEntityEntriesToVault(const std::optional<QString>& vaultId, const QList<Entry>& entries)
{
    if (!vaultId)
        return;
    for (TrayQuickAccessEntity& e : m_business)
        if (idOf(e) == vaultId) {
            e.entries = entries;
            return;
        }
}

void TrayQuickAccessModel::addTrayQuickAccessPelmEntity(const std::optional<PelmVault>& vault, const QList<Entry>& entries)
{
    if (!vault)
        return;
    const QString identity = vault->identity();
    const bool present = std::any_of(m_pelm.cbegin(), m_pelm.cend(), [&](const TrayQuickAccessEntity& e) { return pelmIdOf(e) == identity; });
    if (!present) {
        TrayQuickAccessEntity entity;
        entity.entries = entries;
        entity.pelmVault = *vault;
        m_pelm.append(entity);
    }
    m_pelm.removeIf([&](const TrayQuickAccessEntity& e) { return pelmIdOf(e) != identity; });
}

void TrayQuickAccessModel::setTrayQuickAccessPelmEntityEntriesToVault(const std::optional<QString>& vaultId,
                                                                      const QList<Entry>& entries)
{
    if (!vaultId)
        return;
    for (TrayQuickAccessEntity& e : m_pelm)
        if (pelmIdOf(e) == vaultId) {
            e.entries = entries;
            return;
        }
}

void TrayQuickAccessModel::setPartialConnectionModel(const std::optional<QString>& vaultId, const PartialConnectionModel& summary)
{
    if (!vaultId)
        return;
    for (TrayQuickAccessEntity& e : m_pelm)
        if (pelmIdOf(e) == vaultId) {
            e.partialConnectionModel = summary;
            return;
        }
}

void TrayQuickAccessModel::dispatchSelectEntry(const std::optional<DecryptedEntry>& entry)
{
    QPointer<TrayQuickAccessModel> self(this);
    QTimer::singleShot(250, this, [self, entry] {
        if (self)
            Q_EMIT self->entrySelected(entry);
    });
}

} // namespace korvane
