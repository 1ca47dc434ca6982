#pragma once
// The app's one record of whether it works offline. `forceOffline` is the user's choice to stay
// offline (kept across runs under the preference "offlineOptions"); while it holds, the app stays
// offline whatever the network reports. Coming back online refreshes the selected space's tokens
// before listeners hear of it.
#include "records/local/Options.h"

#include <QObject>
#include <functional>
#include <qcoro/qcorotask.h>

namespace korvane {

class AppDatabase;
class ConnectivityService;
class PreferenceService;

class OfflineNotifier : public QObject {
    Q_OBJECT
public:
    /// Brings a space's tokens up to date (the token store), for its effect only.
    using TokenRefresh = std::function<QCoro::Task<void>(QString spaceId)>;

    /// `connectivity` says whether the system reports a connection; `refreshTokens` runs for the
    /// selected space when the network is back, before listeners hear of it.
    OfflineNotifier(const AppDatabase& database, const PreferenceService& preferences,
                    const ConnectivityService& connectivity, TokenRefresh refreshTokens = {}, QObject* parent = nullptr);

    bool isOffline() const { return m_isOffline; }
    bool forceOffline() const { return m_forceOffline; }

    /// Follows the network unless offline is forced (then it stays offline and says nothing).
    QCoro::Task<void> setIsOffline(bool value);
    /// The user's choice: stored, and followed at once.
    QCoro::Task<void> setForceOffline(bool value);
    /// With a connection: goes on with the current state and rebuilds the window.
    void reloadOffline();

    /// The stored choice; not forced when nothing readable is stored.
    static records::OfflineOptions getOfflineOptions(const PreferenceService& preferences);
    static bool setOfflineOptions(const PreferenceService& preferences, const records::OfflineOptions& options);

Q_SIGNALS:
    void changed();
    /// The network is back: the window rebuilds itself (the lock screen when the app is
    /// locked, else a new base view of the menu bar's current kind).
    void reloadWindowRequested();

private:
    QString selectedSpaceId() const;

    QCoro::Task<void> refreshTokens();

    const AppDatabase& m_database;
    const PreferenceService& m_preferences;
    const ConnectivityService& m_connectivity;
    TokenRefresh m_refreshTokens;
    bool m_isOffline = false;
    bool m_forceOffline = false;
};

} // namespace korvane
