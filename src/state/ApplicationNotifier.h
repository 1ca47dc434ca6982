#pragma once
// Shared state of the main window that belongs to no single data source: the navigation state
// per space (last vaults, menu section, selected entry), the window-maximised flag, the one-shot
// skip of the organisation's forced login prompt, two payload-free broadcasts and the "app is up
// and unlocked" signal that push-message handling waits for. Nothing of it is stored.
#include "core/ShellEnums.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace korvane {
namespace records {
struct Vault;
struct PelmVault;
} // namespace records
struct DecryptedEntry;

/// A space's navigation state. Vaults and the entry are the callers' objects, shared, not copied.
struct AppState {
    QString spaceId;
    std::shared_ptr<records::Vault> vault;
    std::shared_ptr<records::PelmVault> pelmVault;
    std::shared_ptr<DecryptedEntry> selectedEntry;
    MenuIndex menuIndex = MenuIndex::empty;
};

class ApplicationNotifier : public QObject {
    Q_OBJECT
public:
    /// `currentSpaceId` gives the id of the space the spaces bar holds as current (none when no
    /// space is current).
    explicit ApplicationNotifier(QObject* parent = nullptr);

    void setCurrentSpaceIdSource(std::function<std::optional<QString>()> source) { m_currentSpaceId = std::move(source); }

    /// Adds a state (menu section `empty`) for every id not known yet: the Pelm ids first, then
    /// the Business ids, then the Personal ids. Empty ids are skipped; known ids keep their state.
    void addAppState(const QStringList& businessIds, const QStringList& pelmIds, const QStringList& personalIds);
    AppState* getAppStateBySpaceId(const std::optional<QString>& spaceId);
    AppState* getCurrentAppState();
    QStringList spaceIds() const { return m_order; }

    void setCurrentAppStateEntry(std::shared_ptr<DecryptedEntry> entry);
    void setCurrentAppStateVault(std::shared_ptr<records::Vault> vault);
    void setCurrentAppStatePelmVault(std::shared_ptr<records::PelmVault> vault);
    /// Sets the section and clears the selected entry, even when the section is unchanged.
    void setCurrentAppStateMenuIndex(MenuIndex index);

    bool windowMaximized() const { return m_windowMaximized; }
    void setWindowMaximized(bool value);
    bool skipForcePrompt() const { return m_skipForcePrompt; }
    void setSkipForcePrompt(bool value);

    void dispatchReloadAppListController() { Q_EMIT reloadAppList(); }
    void dispatchSetAuthBackupStateController() { Q_EMIT authBackupStateChanged(); }

    /// The app is up and unlocked: waiters go on. Completes once until reset.
    void complete();
    /// The lock screen came up: later waiters wait again. Nothing changes while pending.
    void resetCompleter();
    bool isCompleted() const { return m_isCompleted; }
    /// Runs `action` now when completed, otherwise once the app completes.
    void whenCompleted(QObject* context, std::function<void()> action);

Q_SIGNALS:
    /// Listeners rebuild (window-maximised flag, forced-prompt flag).
    void changed();
    void reloadAppList();
    void authBackupStateChanged();
    void completed();

private:
    QHash<QString, AppState> m_states;
    QStringList m_order;
    std::function<std::optional<QString>()> m_currentSpaceId;
    bool m_windowMaximized = false;
    bool m_skipForcePrompt = false;
    bool m_isCompleted = false;
};

} // namespace korvane
