#include "net/crypto/PELMCryptoService.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace korvane {

namespace {

// The claims of a JWT: the JSON object in the Base64url middle part (RFC 7519).
Result<QJsonObject> jwtClaims(const QString& token)
{
    const Error notJwt{QStringLiteral("The access token is not a JWT")};
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3 || parts.at(1).isEmpty())
        return notJwt;
    auto payload = CryptoUtils::decodeBase64(CryptoUtils::addPaddingToBase64String(parts.at(1)));
    if (!payload)
        return notJwt;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*payload, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return notJwt;
    return document.object();
}

} // namespace

QCoro::Task<CryptoResult<QString>> PELMCryptoService::rsaDecrypt(QString text,
                                                                AccessTokenLookup currentPelmAccessToken)
{
    const Result<std::optional<QString>> token = co_await currentPelmAccessToken();
    if (!token)
        co_return token.error();
    if (!token->has_value())
        co_return std::optional<QString>();
    co_return decryptWithAccessToken(text, **token);
}

CryptoResult<QString> PELMCryptoService::decryptWithAccessToken(const QString& text, const QString& accessToken)
{
    if (accessToken.isEmpty())
        return Error{QStringLiteral("The Pelm space has no access token")};
    auto claims = jwtClaims(accessToken);
    if (!claims)
        return claims.error();
    const QJsonValue claim = claims->value(QLatin1String(sessionKeyClaim));
    if (!claim.isString())
        return std::optional<QString>();
    auto sessionKey = CryptoUtils::decodeBase64(claim.toString());
    if (!sessionKey)
        return sessionKey.error();
    return CryptoUtils::decryptData(text, *sessionKey);
}

CryptoResult<QString> PELMCryptoService::aesEncrypt(const QString& text, const SymmetricKey& key)
{
    return CryptoUtils::encryptData(text, key.bytes);
}

CryptoResult<QString> PELMCryptoService::aesEncryptWithKeyBytes(const QString& text, const QByteArray& key)
{
    return CryptoUtils::encryptData(text, key);
}

} // namespace korvane
