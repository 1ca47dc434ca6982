#pragma once
// Reading a JWT's payload: the JSON object in the Base64url middle part of "header.payload.sig".
// The signature is not checked: the program only reads its own tokens' expiry and claims, and the
// services that issued them check them on every request.
#include "core/Result.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace korvane::Jwt {

/// The payload's claims. Fails with "Invalid token" when the text is not three dot-separated
/// parts, and with "Invalid payload" when the middle part is not Base64url of a JSON object.
Result<QJsonObject> claims(const QString& token);

/// A numeric claim in seconds since the epoch ("exp", "rexp"), as milliseconds; nothing when the
/// token cannot be read or the claim is missing or not a number.
std::optional<std::int64_t> secondsClaimAsMillis(const QString& token, const QString& claim);

/// The "exp" claim in milliseconds since the epoch.
inline std::optional<std::int64_t> expiryMillis(const QString& token)
{
    return secondsClaimAsMillis(token, QStringLiteral("exp"));
}

} // namespace korvane::Jwt
