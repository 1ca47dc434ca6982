#pragma once
// What a completed identity-service sign-in yields, and the callback that receives the outcome.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace korvane {

struct SignInCredentials {
    QString accessToken;                ///< "access_token"
    std::optional<QString> refreshToken; ///< "refresh_token"
    std::optional<QString> idToken;      ///< "id_token"
    /// The instant the answer's "expires_in" names (milliseconds since the epoch), when it has one.
    std::optional<std::int64_t> accessTokenExpiresAt = std::nullopt;
    bool operator==(const SignInCredentials&) const = default;
};

/// success, credentials (none on failure), applicationId, companyKey (both none on failure).
using SignInResultCallback = std::function<void(bool success, std::optional<SignInCredentials> credentials,
                                                std::optional<QString> applicationId,
                                                std::optional<QString> companyKey)>;

} // namespace korvane
