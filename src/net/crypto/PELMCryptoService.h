#pragma once
// Crypto operations of the Pelm server: its secure messages and attachment data are encrypted
// symmetrically under the session key that the server puts into the space's access token.
#include "net/crypto/CryptoUtils.h"

#include <QCoroTask>
#include <functional>

namespace korvane {

/// A symmetric key as raw bytes.
struct SymmetricKey {
    QByteArray bytes;
};

class PELMCryptoService {
public:
    /// The claim of a Pelm access token that carries the session key (Base64url).
    static constexpr const char* sessionKeyClaim = "Varnholt.SessionKey";

    /// Looks up the access token of the current Pelm space, refreshing it when due: an empty
    /// optional when there is no Pelm space, an error when the space has no token record or token.
    using AccessTokenLookup = std::function<QCoro::Task<Result<std::optional<QString>>>()>;

    /// Decrypts a Base64 text from the Pelm server with the session key of the current Pelm space.
    /// Empty optional: no Pelm space, no session-key claim, or the data was refused. Error: no
    /// token, a token that is not a JWT, an undecodable key or text, or no crypto library.
    static QCoro::Task<CryptoResult<QString>> rsaDecrypt(QString text, AccessTokenLookup currentPelmAccessToken);
    /// The decryption step of rsaDecrypt for a known access token.
    static CryptoResult<QString> decryptWithAccessToken(const QString& text, const QString& accessToken);

    static CryptoResult<QString> aesEncrypt(const QString& text, const SymmetricKey& key);
    static CryptoResult<QString> aesEncryptWithKeyBytes(const QString& text, const QByteArray& key);
};

} // namespace korvane
