#include "net/Jwt.h"

#include "net/crypto/CryptoUtils.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

namespace korvane::Jwt {

Result<QJsonObject> claims(const QString& token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return Error{QStringLiteral("Invalid token")};
    const Error invalidPayload{QStringLiteral("Invalid payload")};
    if (parts.at(1).isEmpty())
        return invalidPayload;
    auto payload = CryptoUtils::decodeBase64(CryptoUtils::addPaddingToBase64String(parts.at(1)));
    if (!payload)
        return invalidPayload;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*payload, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return invalidPayload;
    return document.object();
}

std::optional<std::int64_t> secondsClaimAsMillis(const QString& token, const QString& claim)
{
    const auto read = claims(token);
    if (!read)
        return std::nullopt;
    const QJsonValue value = read->value(claim);
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    const double seconds = value.toDouble();
    // Far outside any real token's range: treat as unreadable rather than overflow.
    if (std::fabs(seconds) > 1e14)
        return std::nullopt;
    return std::int64_t(std::floor(seconds * 1000.0));
}

} // namespace korvane::Jwt
