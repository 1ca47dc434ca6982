#pragma once
// Before and right after a sign-in to a Business organisation: what the organisation demands of
// the sign-in (asked before anyone signs in), and the pre-login, which tells whether the signed-in
// user may enter, remembers the user's vault and keeps the organisation's data key for the entry
// services. Also the identity service's public-key look-up.
#include "core/Result.h"
#include "net/BusinessRequests.h"
#include "records/cloud/SignIn.h"

#include <QCoroTask>
#include <optional>

namespace korvane {

/// Exactly one of the two is set, or neither when the organisation answered another status than 200.
struct ServerConfigurationOutcome {
    std::optional<records::ServerConfigurations> configurations;
    std::optional<QString> error;
};

class AuthServiceV3 : public BusinessRequests {
public:
    static inline const QString kForcedBiometricLockMessage = QStringLiteral(
        "The server has the 'Force Biometric Lock' setting enabled. Therefore, you are required to use the 'Biometric "
        "Lock' or the 'Master Password' on your app. Activate it in the Korvane Settings");

    AuthServiceV3(NetContext& context, TokenHelper& tokens) : BusinessRequests(context, tokens) {}

    /// GET "https://<address>/api/server-configurations" without a token. `addExtension` appends
    /// the environment's organisation domain suffix unless the address already ends with it.
    QCoro::Task<ServerConfigurationOutcome> getServerConfigurations(QString address, bool useDev, bool addExtension = true);

    /// POST "/authentication/pre-login". Failures are values (`hasError`, `forbidResultReason`);
    /// an error only for an answer that cannot be read or a token record that cannot be used.
    QCoro::Task<Result<records::AuthenticationResult>> preLogin(bool fromExecuteFunctionAfterRefreshToken = false);

    /// The organisation domain suffix of the environment ("" when not configured).
    QString organisationDomainSuffix(bool useDev) const;
};

/// The identity service's answer about a user's public key.
struct OstrelUserProvisionResponse {
    std::optional<QString> userId;
    std::optional<QString> pubkey;

    /// A missing key or null gives none; any other kind than text is an error.
    static Result<OstrelUserProvisionResponse> fromJson(const QJsonObject& object);
    QByteArray toJson() const;
    /// "User id: <id> pubKey: <key>".
    QString toString() const;
    bool operator==(const OstrelUserProvisionResponse&) const = default;
};

class OstrelService : public BusinessRequests {
public:
    OstrelService(NetContext& context, TokenHelper& tokens) : BusinessRequests(context, tokens) {}

    /// GET "/api/v1/users/pubkey?username=..." with the current Business space's token; none for
    /// any status but 200.
    QCoro::Task<Result<std::optional<OstrelUserProvisionResponse>>> getUserPublicKey(QString username);
};

} // namespace korvane
