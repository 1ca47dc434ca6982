#pragma once
// What the request helpers, the token store and the sign-in flows share: the stores they read,
// the clock, the one HTTP transport, the offline state and the few hooks into the layers above.
// The registry makes one and hands it to every service of this layer; tests make their own over
// temporary stores and the local peer.
#include "core/Clock.h"
#include "net/BrowserOpener.h"
#include "net/HttpTransport.h"
#include "records/local/AppRecords.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace korvane {

class AppDatabase;
class AppEnv;
class Configuration;
class KorvaneSecureStorage;
class PreferenceService;

/// The app-lock settings the sign-in flows read.
struct LockingFlags {
    bool useBiometric = false;
    bool usePIN = false;
};

class NetContext {
public:
    NetContext(PreferenceService& preferences, AppDatabase& database, const AppEnv& env, Clock clock = {});
    ~NetContext();
    NetContext(const NetContext&) = delete;
    NetContext& operator=(const NetContext&) = delete;

    PreferenceService& preferences;
    AppDatabase& database;
    /// The deployment settings: the hosts and client ids of the configuration maps.
    const AppEnv& env;
    Clock clock;
    HttpTransport transport;

    /// The offline state that the Business helper and the Business and Personal refreshes read
    /// before sending. Unset: online.
    std::function<bool()> isOfflineSource;
    /// Reads the stored app-lock settings. Unset: neither a PIN nor a biometric unlock is set.
    std::function<LockingFlags()> lockingFlagsSource;
    /// Sets the stored app-lock option `skipLocked` (kept while a biometric prompt is open).
    std::function<void(bool)> setSkipLocked;
    /// The device's current push-messaging token (none where no push service runs).
    std::function<std::optional<QString>()> pushTokenSource;
    /// Saves an authenticator entry after the push update rewrote it (the authenticator's own
    /// save, which also synchronises it). Unset: the application database's local row is updated.
    std::function<QCoro::Task<bool>(records::AuthenticatorEntry)> updateAuthenticatorEntry;
    /// Opens the identity service's verification page.
    std::shared_ptr<BrowserOpener> browser = std::make_shared<SystemBrowserOpener>();

    /// Time limits of the server requests (the autofill search gets the long one).
    std::chrono::milliseconds serverTimeout{15000};
    std::chrono::milliseconds serverAutofillTimeout{120000};
    /// The deadline of the small exchanges (token grants, sign-in, pairing), so that none (and no
    /// token refresh holding the app-wide token lock) can hang for ever.
    std::chrono::milliseconds clientTimeout{60000};
    /// The Business and Personal requests end when no byte moved for this long: they carry
    /// attachments, which a deadline would cut on a slow link.
    std::chrono::milliseconds transferInactivity{60000};
    /// The device-code sign-in's token poll and countdown tick.
    std::chrono::milliseconds signInPollInterval{1000};
    std::chrono::milliseconds signInCountdownTick{1000};

    /// The limits of the Business and Personal requests: the inactivity window, no deadline.
    HttpLimits transferLimits() const { return HttpLimits{.deadline = std::nullopt, .inactivity = transferInactivity}; }

    bool isOffline() const { return isOfflineSource && isOfflineSource(); }
    LockingFlags lockingFlags() const { return lockingFlagsSource ? lockingFlagsSource() : LockingFlags{}; }
    const KorvaneSecureStorage& secureStorage() const;
    /// The application's version text (the one the log records carry).
    static QString appVersion();
    /// The development configuration is chosen (preference "useDev").
    bool useDev() const;

    /// The identity service's host from the configuration (the developer's address override of
    /// the development map applies).
    QString configuredIdentityHost() const;
    /// The identity service's host of the chosen map itself, without that override (the sign-in
    /// and the push update read it this way).
    QString identityHostOfMap() const;
    /// A value of the chosen configuration map as text ("" when absent).
    QString setting(const QString& key) const;
    QStringList settingList(const QString& key) const;

    /// "https://<host><path>" with `query` pairs form-encoded; an invalid URL when the host is empty.
    static QUrl httpsUrl(const QString& host, const QString& path, const QList<QPair<QString, QString>>& query = {});
};

} // namespace korvane
