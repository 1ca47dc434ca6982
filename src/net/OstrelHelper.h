#pragma once
// Exchanges with the identity service outside the sign-in itself: the sign-out, and moving the
// device's push pairings to its current push-messaging token (re-encrypting the single-sign-on
// private keys under this device's key).
#include "core/Result.h"
#include "records/local/AppRecords.h"

#include <QCoroTask>
#include <QList>
#include <optional>

namespace korvane {

class NetContext;

struct PushTokenUpdate {
    bool done = false;
    std::optional<QString> answer; ///< The identity service's answer text when it accepted.
    bool operator==(const PushTokenUpdate&) const = default;
};

class OstrelHelper {
public:
    explicit OstrelHelper(NetContext& context) : m_context(context) {}

    /// POST "/auth/logout?hint_id_token=..." with no headers and no body. False without id token
    /// (nothing sent) or when refused (logged); an error when it could not be sent.
    QCoro::Task<Result<bool>> logout(std::optional<QString> idToken);

    /// (true, none): no access token or space key, or no push entry; (true, answer): accepted;
    /// (false, none): refused. Push entries but no push token on this device: an error, and
    /// nothing is sent. An error ends the operation (what was sent stays sent).
    /// A single-sign-on entry's device key is rewritten only when its own re-encrypted key was
    /// sent and the identity service did not list it among the unaffected pairings, so a stored
    /// key never stops matching the one the identity service holds.
    QCoro::Task<Result<PushTokenUpdate>> updatePushNotificationTokens(std::optional<QString> accessToken,
                                                                      std::optional<QString> spaceKey,
                                                                      QList<records::AuthenticatorEntry> entries);

private:
    NetContext& m_context;
};

} // namespace korvane
