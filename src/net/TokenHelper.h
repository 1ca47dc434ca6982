#pragma once
// The token store: each Business, Personal and server space's tokens in the secure store under
// the space's id, renewed before they expire. Every refresh of the program runs under one
// app-wide lock that serves waiters in arrival order, and each refresh makes its own expiry test
// once it holds the lock, so concurrent look-ups of one expiring space send one refresh grant.
//
// A refresh answers true only when a token is still good or a new one was stored.
#include "core/Result.h"
#include "core/ShellEnums.h"
#include "net/AsyncLock.h"
#include "net/HttpTypes.h"
#include "net/SignInCredentials.h"
#include "net/TokenRecord.h"
#include "records/local/Spaces.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <functional>
#include <optional>

namespace korvane {

class NetContext;
class OstrelHelper;

class TokenHelper : public QObject {
    Q_OBJECT
public:
    /// A token is renewed when it has less than this left.
    static constexpr std::int64_t kRenewBeforeMillis = 30000;

    explicit TokenHelper(NetContext& context, QObject* parent = nullptr);
    ~TokenHelper() override;

    /// Runs the refreshes that `type` calls for (the selected space's type when none is given),
    /// then answers the record stored under `id`, renewed or not; none without id or record.
    QCoro::Task<std::optional<TokenRecord>> getTokens(std::optional<QString> id,
                                                      std::optional<ApplicationType> type = std::nullopt);
    /// Writes `recordJson` under `id`.
    bool saveTokens(const QString& id, const QString& recordJson);
    bool saveTokens(const QString& id, const TokenRecord& record) { return saveTokens(id, record.toJsonText()); }

    // Business spaces: the identity service's refresh grant.
    QCoro::Task<bool> refreshTokenWithOstrel(records::BusinessApplication space);
    QCoro::Task<bool> refreshAccessToken(std::optional<QString> id);
    QCoro::Task<> updateBusinessTokens(records::BusinessApplication space);

    // The Personal space: the same grant, keeping the record's account keys.
    QCoro::Task<bool> refreshTokenWithPersonal(records::PersonalApplication space);
    QCoro::Task<bool> refreshAccessTokenPersonal(std::optional<QString> id);
    QCoro::Task<> updatePersonalTokens(records::PersonalApplication space);

    // Server spaces: the server's own refresh grant.
    QCoro::Task<bool> refreshTokenWithPelm(records::PelmApplication space);
    QCoro::Task<bool> refreshAccessTokenForPelm(std::optional<QString> id, std::optional<records::PelmApplication> space,
                                                bool skipExpiredCheck = false);
    /// Refreshes and records the outcome in appTokenValidity under the space's key.
    QCoro::Task<> updatePELMTokens(records::PelmApplication space);

    /// Refreshes the Business space; on true runs `function` with true (the flag that keeps it from
    /// refreshing again) and answers its result, else none.
    template <typename T>
    QCoro::Task<std::optional<T>> executeFunctionAfterRefreshToken(records::BusinessApplication space,
                                                                  std::function<QCoro::Task<T>(bool)> function)
    {
        const bool refreshed = co_await refreshTokenWithOstrel(std::move(space));
        if (!refreshed)
            co_return std::nullopt;
        T value = co_await function(true);
        co_return std::optional<T>(std::move(value));
    }

    /// The silent sign-in's completion: stores the new tokens with the carried company key under
    /// `applicationId` and clears the space's silent sign-in mark.
    void silentRefreshTokenUpdater(bool success, std::optional<SignInCredentials> credentials,
                                   std::optional<QString> applicationId, std::optional<QString> companyKey);
    /// Starts a silent device-code sign-in of a Business space (after its refresh token was refused).
    QCoro::Task<> initSilentDesktop(QString applicationId, std::optional<QString> companyKey);

    /// Signs out of the identity service (Business and Personal spaces), then always deletes the
    /// space's tokens and company key locally, whether or not the sign-out could be sent.
    QCoro::Task<> deleteTokens(std::optional<QString> id, ApplicationType type);
    /// Sets the refresh token of the space (of every Business space without id) to "invalid".
    QCoro::Task<> deleteRefreshTokens(std::optional<QString> id = std::nullopt);
    /// Exchanges `accessToken` for a new token set (QR hand-over); the answer's map on success.
    QCoro::Task<Result<std::optional<QJsonObject>>> connectOnBehalfOf(std::optional<QString> accessToken);

    // The app-wide identity token set under fixed keys.
    bool storeTokensInKeychain(const std::optional<QString>& accessToken, const std::optional<QString>& refreshToken,
                               const std::optional<QString>& idToken);
    void setTimeStamp();
    QCoro::Task<Result<bool>> updateUsersToken();
    std::optional<QString> getRefreshToken();

    // Process-wide state.
    AsyncLock& tokenLock() { return m_tokenLock; }
    /// A server space's last refresh outcome, by the space's key; none when never recorded.
    std::optional<bool> appTokenValidity(const QString& key) const;
    void setAppTokenValidity(const QString& key, bool valid);
    const QList<QPair<bool, QString>>& isSilentAuthOngoing() const { return m_silentAuthOngoing; }

    /// True when the token's "exp" claim is more than 30 seconds away by the clock.
    bool isStillGood(const std::optional<QString>& accessToken) const;
    /// The same for a record's access token, whose expiry may also be the instant its token
    /// answer named (an opaque token).
    bool isStillGood(const TokenRecord& record) const;

Q_SIGNALS:
    /// A server space's validity was recorded (the shells show the reconnect form on false).
    void appTokenValidityChanged(const QString& key, bool valid);

private:
    QCoro::Task<Result<HttpAnswer>> postIdentityToken(QList<QPair<QString, QString>> form);
    std::optional<TokenRecord> readRecord(const QString& id) const;
    void logMissingTokens(const HttpAnswer& answer) const;
    /// The instant a token answer's "expires_in" names, if it names one.
    std::optional<std::int64_t> expiresAt(const QJsonObject& answer) const;
    QList<QPair<QString, QString>> refreshGrant(const QString& refreshToken) const;
    QList<QPair<QString, QString>> onBehalfOfGrant(const QString& accessToken) const;

    NetContext& m_context;
    AsyncLock m_tokenLock;
    QHash<QString, bool> m_appTokenValidity;
    QList<QPair<bool, QString>> m_silentAuthOngoing;
};

} // namespace korvane
