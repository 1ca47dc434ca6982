#pragma once
// The tray window's entry lists and the small shared models: the number-matching value of a push
// sign-in, the Personal entries' refresh signal, the password-analyser entries of a vault and
// the password-template flag; and the entry kinds of the dashboards' chart.
#include "core/EnumTable.h"
#include "records/local/DecryptedEntry.h"
#include "records/local/TrayQuickAccess.h"

#include <QObject>
#include <functional>
#include <qcoro/qcorotask.h>

namespace korvane {

class DataSources;

#define KORVANE_DASHBOARD_ENTRY_TYPE(X)                                                            \
    X(Information, 0) X(Folder, 1) X(Credential, 2) X(Document, 3) X(Session, 4) X(SessionTool, 5) \
    X(Shortcut, 6) X(VPN, 7) X(BeyondTrustPasswordSafe, 8) X(BeyondTrustPasswordSafeDashboard, 9)
KORVANE_ENUM(DashboardEntryType, KORVANE_DASHBOARD_ENTRY_TYPE)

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

class AppModel : public QObject {
    Q_OBJECT
public:
    explicit AppModel(QObject* parent = nullptr) : QObject(parent) {}
    const QString& numberMatchingValue() const { return m_value; }
    bool showResolvingLoader() const { return m_showResolvingLoader; }
    /// Stores the value; with the loader flag, stores it one second later and notifies; then notifies.
    QCoro::Task<void> setNumberMatchingValue(QString value, std::optional<bool> showResolvingLoader = {});

Q_SIGNALS:
    void changed();

private:
    QString m_value;
    bool m_showResolvingLoader = false;
};

class PersonalModel : public QObject {
    Q_OBJECT
public:
    explicit PersonalModel(QObject* parent = nullptr) : QObject(parent) {}
    void refreshEntries() { Q_EMIT entriesRefresh(true); }
Q_SIGNALS:
    void entriesRefresh(bool value);
};

class ReportsModel : public QObject {
    Q_OBJECT
public:
    /// `sources`: the current source answers the report.
    explicit ReportsModel(DataSources& sources, QObject* parent = nullptr) : QObject(parent), m_sources(sources) {}
    QCoro::Task<QList<records::DecryptedEntry>> getPasswordAnalyserEntries(QString vaultId);

private:
    DataSources& m_sources;
};

class PasswordTemplateModel : public QObject {
    Q_OBJECT
public:
    explicit PasswordTemplateModel(QObject* parent = nullptr) : QObject(parent) {}
    bool flag = false;
};

} // namespace korvane
