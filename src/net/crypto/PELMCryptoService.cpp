#include "net/crypto/PELMCryptoService.h"

#include "net/Jwt.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace korvane {

namespace {

Result<QJsonObject> jwtClaims(const QString& token)
{
    auto claims = Jwt::claims(token);
    if (!claims)
        return Error{QStringLiteral("The access token is not a JWT")};
    return claims;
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
