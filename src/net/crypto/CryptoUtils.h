#pragma once
// The program's only road to cryptography on secret data: static wrappers over the native crypto
// library (korvanecrypto), opened by name on first use, plus the Base64 helpers of their inputs
// and outputs.
//
// Results:
//  - Result<...> holds an Error when the library cannot be loaded, an export is missing, an
//    input that must decode does not (bad Base64, a null text where one is required), an
//    encryption is handed a key of the wrong size (symmetric keys have at least 32 bytes, key-pair
//    keys exactly 32), or Argon2 parameters lie beyond the library's bounds;
//  - the optional inside is empty when the library refuses the data or the key (wrong key, a key
//    of the wrong size for a decryption, damaged data, short buffer); callers turn that into their
//    own failure.
// Texts become bytes as UTF-8 before encryption or derivation, and decrypted bytes become text as
// UTF-8 (bytes that are not valid UTF-8 are read as Latin-1, one character per byte). Callers
// therefore get finished text back and must not decode it again.
#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace korvane {

template <typename T>
using CryptoResult = Result<std::optional<T>>;

/// The two Base64 key texts of an entry's metadata that protect its secure values.
struct EntryKeyTexts {
    QString sensitiveKey;
    QString passwordKey;
};

class CryptoUtils {
public:
    /// Environment variable naming the library file to open instead of the usual search.
    static constexpr const char* libraryEnvironmentVariable = "KORVANE_CRYPTO_LIBRARY";
    /// The library's base name for the platform loader ("korvanecrypto").
    static QString nativeLibraryName();
    /// The library's file name on this platform ("libkorvanecrypto.so" on Linux).
    static QString nativeLibraryFileName();

    /// `byteCount` random bytes; an error when the library reports failure.
    static Result<QByteArray> generateKey(int byteCount);

    static CryptoResult<QByteArray> encryptDataBytes(const QByteArray& plaintext, const QByteArray& key);
    /// The UTF-8 bytes of `text`, encrypted, as Base64.
    static CryptoResult<QString> encryptData(const QString& text, const QByteArray& key);
    /// A null `base64` answers an empty optional without touching the library.
    static CryptoResult<QString> decryptData(const QString& base64, const QByteArray& key);
    /// decryptData giving the plaintext bytes; a null `base64` answers an empty optional.
    static CryptoResult<QByteArray> decryptDataAsBytes(const QString& base64, const QByteArray& key);
    /// As decryptDataAsBytes, but a null `base64` is an error.
    static CryptoResult<QByteArray> decryptDataBytes(const QString& base64, const QByteArray& key);
    static CryptoResult<QByteArray> decryptAttachment(const QByteArray& ciphertext, const QByteArray& key);

    static CryptoResult<QByteArray> encryptAssymetric(const QByteArray& plaintext, const QByteArray& publicKey);
    /// `privateKey` as generateKeyPair gives it (Base64url); answers the plaintext as Base64.
    static CryptoResult<QString> decryptAssymetric(const QString& ciphertext, const QString& privateKey);
    /// {"publicKey": Base64url without padding, "privateKey": Base64url with padding}, or "{}" when
    /// the library refuses.
    static Result<QString> generateKeyPair();

    static Result<QByteArray> argon2Params();
    /// A 32-byte key from the UTF-8 bytes of `password` and a parameter block from argon2Params.
    static CryptoResult<QByteArray> deriveKeyArgon2(const QString& password, const QByteArray& parameters);
    /// scrypt with log_n 10, r 8, p 1; the library's text result.
    static CryptoResult<QString> scryptSimple(const QByteArray& password, const QByteArray& salt);

    /// Opens a secure value ({"Data": Base64 ciphertext, "Type": 0 sensitive key / 1 password key})
    /// with the entry's keys. A value that is plainly not protected (its first character after
    /// blanks is not "{") comes back unchanged. An empty optional means the value could not be
    /// opened (damaged or cut short, no keys, missing key, undecodable key, refused data, no
    /// library): the caller says so instead of showing a value.
    static std::optional<QString> decryptOfflineSensitive(const QString& secureValue,
                                                          const std::optional<EntryKeyTexts>& keys);

    /// Base64url with padding.
    static QString base64UrlSafeEncode(const QByteArray& bytes);
    /// An empty text answers an empty optional; otherwise padded, then decoded strictly.
    static CryptoResult<QByteArray> decodeBase64Url(const QString& text);
    static QString addPaddingToBase64String(QString text);
    static QString removeBase64Padding(QString text);
    /// Strict Base64: either alphabet, length a multiple of four, padding only at the end.
    static Result<QByteArray> decodeBase64(const QString& text);
};

} // namespace korvane
