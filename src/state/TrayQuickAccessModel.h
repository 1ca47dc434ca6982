#pragma once
// The tray window's entry lists: one vault's entries per kind of space.
#include "records/local/DecryptedEntry.h"
#include "records/local/TrayQuickAccess.h"
#include <QObject>

namespace korvane {

class TrayQuickAccessModel : public QObject {
    Q_OBJECT
public:
    explicit TrayQuickAccessModel(QObject* parent = nullptr) : QObject(parent) {}

    const QList<records::TrayQuickAccessEntity>& businessEntities() const { return m_business; }
    const QList<records::TrayQuickAccessEntity>& pelmEntities() const { return m_pelm; }
    void clearBusiness() { m_business.clear(); }
    void clearPelm() { m_pelm.clear(); }

    /// Keeps one entity: the vault added last (an entity already there keeps its entries).
    void addTrayQuickAccessEntity(const std::optional<records::Vault>& vault, const QList<records::Entry>& entries);
    void setTrayQuickAccessEntityEntriesToVault(const std::optional<QString>& vaultId, const QList<records::Entry>& entries);
    /// The same for server vaults, identified by their id, else their idString.
    void addTrayQuickAccessPelmEntity(const std::optional<records::PelmVault>& vault, const QList<records::Entry>& entries);
    void setTrayQuickAccessPelmEntityEntriesToVault(const std::optional<QString>& vaultId, const QList<records::Entry>& entries);
    void setPartialConnectionModel(const std::optional<QString>& vaultId, const records::PartialConnectionModel& summary);

    void dispatchReloadTrayQuickAccessEntity() { Q_EMIT reloadRequested(); }
    void dispatchReloadDesktopLockedView() { Q_EMIT reloadLockViewRequested(); }
    /// The entry is announced 250 ms later.
    void dispatchSelectEntry(const std::optional<records::DecryptedEntry>& entry);

Q_SIGNALS:
    void reloadRequested();
    void reloadLockViewRequested();
    void entrySelected(std::optional<korvane::records::DecryptedEntry> entry);

private:
    QList<records::TrayQuickAccessEntity> m_business;
    QList<records::TrayQuickAccessEntity> m_pelm;
};

} // namespace korvane
