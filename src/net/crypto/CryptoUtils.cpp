#include "net/crypto/CryptoUtils.h"

#include "nativecrypto/korvanecrypto.h"
#include "records/cloud/KeyPair.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <type_traits>

Q_LOGGING_CATEGORY(lcCrypto, "korvane.crypto")

namespace korvane {

namespace {

// The exports as the program calls them. The header is included only to check at compile time
// that both sides agree on every signature; the library itself is opened at run time.
using GenerateKeyFn = int64_t (*)(uint8_t*, int64_t);
using EncryptSizeFn = int64_t (*)(int32_t, int32_t);
using EncryptFn = int64_t (*)(const uint8_t*, int64_t, const uint8_t*, int64_t, uint8_t*, int64_t, int16_t);
using DecryptFn = int64_t (*)(const uint8_t*, int64_t, const uint8_t*, int64_t, uint8_t*, int64_t);
using EncryptAsymmetricSizeFn = int64_t (*)(int64_t, int16_t);
using GenerateKeyPairSizeFn = int8_t (*)();
using GenerateKeyPairFn = int64_t (*)(uint8_t*, int64_t, uint8_t*, int64_t);
using SizeFn = int64_t (*)();
using GetDefaultArgon2ParametersFn = int64_t (*)(uint8_t*, int32_t);
using DeriveKeyArgon2Fn = int64_t (*)(const uint8_t*, int64_t, const uint8_t*, int64_t, uint8_t*, int64_t);
using ScryptSimpleFn = int64_t (*)(const uint8_t*, int32_t, const uint8_t*, int32_t, uint8_t, uint32_t, uint32_t,
                                   uint8_t*, int32_t);

static_assert(std::is_same_v<GenerateKeyFn, decltype(&::GenerateKey)>);
static_assert(std::is_same_v<EncryptSizeFn, decltype(&::EncryptSize)>);
static_assert(std::is_same_v<EncryptFn, decltype(&::Encrypt)>);
static_assert(std::is_same_v<DecryptFn, decltype(&::Decrypt)>);
static_assert(std::is_same_v<EncryptAsymmetricSizeFn, decltype(&::EncryptAsymmetricSize)>);
static_assert(std::is_same_v<EncryptFn, decltype(&::EncryptAsymmetric)>);
static_assert(std::is_same_v<DecryptFn, decltype(&::DecryptAsymmetric)>);
static_assert(std::is_same_v<GenerateKeyPairSizeFn, decltype(&::GenerateKeyPairSize)>);
static_assert(std::is_same_v<GenerateKeyPairFn, decltype(&::GenerateKeyPair)>);
static_assert(std::is_same_v<SizeFn, decltype(&::GetDefaultArgon2ParametersSize)>);
static_assert(std::is_same_v<GetDefaultArgon2ParametersFn, decltype(&::GetDefaultArgon2Parameters)>);
static_assert(std::is_same_v<DeriveKeyArgon2Fn, decltype(&::DeriveKeyArgon2)>);
static_assert(std::is_same_v<SizeFn, decltype(&::ScryptSimpleSize)>);
static_assert(std::is_same_v<ScryptSimpleFn, decltype(&::ScryptSimple)>);

// Base64 digit values of both alphabets ("+/" and "-_"); -1 for anything else, "=" included.
constexpr std::array<int8_t, 256> kBase64Values = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 26; ++i) {
        values['A' + i] = int8_t(i);
        values['a' + i] = int8_t(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        values['0' + i] = int8_t(52 + i);
    values['+'] = values['-'] = 62;
    values['/'] = values['_'] = 63;
    return values;
}();

// Base64 text straight into a QString: one pass, no intermediate byte array.
QString base64Text(const QByteArray& bytes, bool urlSafe)
{
    static constexpr char standard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr char url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const char* digits = urlSafe ? url : standard;
    const auto* in = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype size = bytes.size();
    QString text((size + 2) / 3 * 4, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype i = 0;
    for (; i + 3 <= size; i += 3, out += 4) {
        const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        out[0] = char16_t(digits[v >> 18]);
        out[1] = char16_t(digits[(v >> 12) & 63]);
        out[2] = char16_t(digits[(v >> 6) & 63]);
        out[3] = char16_t(digits[v & 63]);
    }
    if (i < size) {
        const bool two = i + 1 < size;
        const uint32_t v = uint32_t(in[i]) << 16 | (two ? uint32_t(in[i + 1]) << 8 : 0);
        out[0] = char16_t(digits[v >> 18]);
        out[1] = char16_t(digits[(v >> 12) & 63]);
        out[2] = two ? char16_t(digits[(v >> 6) & 63]) : u'=';
        out[3] = u'=';
    }
    return text;
}

constexpr uint8_t kScryptLogN = 10;
constexpr uint32_t kScryptR = 8;
constexpr uint32_t kScryptP = 1;
constexpr qsizetype kArgon2KeyBytes = 32;
// Size answers beyond this are not believed (a broken library must not make us allocate gigabytes).
constexpr int64_t kMaxSizeAnswer = 64 * 1024;

// The loaded library: absent until the first successful open, then kept (and never unloaded)
// for the life of the process. A failed open stores nothing, so the next call tries again.
std::mutex g_loadMutex;
std::atomic<QLibrary*> g_library{nullptr};

Result<QLibrary*> nativeLibrary()
{
    if (QLibrary* lib = g_library.load(std::memory_order_acquire))
        return lib;
    std::lock_guard lock(g_loadMutex);
    if (QLibrary* lib = g_library.load(std::memory_order_acquire))
        return lib;

    QStringList candidates;
    const QString chosen = qEnvironmentVariable(CryptoUtils::libraryEnvironmentVariable);
    if (!chosen.isEmpty()) {
        // An explicit choice is used alone: falling back elsewhere would hide a wrong setting.
        candidates << chosen;
    } else {
        if (QCoreApplication::instance())
            candidates << QCoreApplication::applicationDirPath() + QLatin1Char('/')
                              + CryptoUtils::nativeLibraryFileName();
        candidates << CryptoUtils::nativeLibraryName(); // the system loader's own search
    }

    QStringList failures;
    for (const QString& candidate : std::as_const(candidates)) {
        auto lib = std::make_unique<QLibrary>(candidate);
        if (lib->load()) {
            QLibrary* loaded = lib.release();
            g_library.store(loaded, std::memory_order_release);
            return loaded;
        }
        failures << lib->errorString();
    }
    const QString message = QStringLiteral("The crypto library could not be loaded: ") + failures.join(QStringLiteral("; "));
    qCWarning(lcCrypto).noquote() << message;
    return Error{message};
}

template <typename Fn>
Result<Fn> resolveExport(const char* name)
{
    auto lib = nativeLibrary();
    if (!lib)
        return lib.error();
    if (auto fn = reinterpret_cast<Fn>((*lib)->resolve(name)))
        return fn;
    const QString message = QStringLiteral("The crypto library has no export ") + QLatin1String(name);
    qCWarning(lcCrypto).noquote() << message;
    return Error{message};
}

template <typename T>
CryptoResult<T> refused()
{
    return std::optional<T>();
}

template <typename T>
CryptoResult<T> accepted(T value)
{
    return std::optional<T>(std::move(value));
}

const uint8_t* in(const QByteArray& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

uint8_t* out(QByteArray& bytes)
{
    return reinterpret_cast<uint8_t*>(bytes.data());
}

// Wipes a buffer that held key material or plaintext before it is freed.
void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        explicit_bzero(bytes.data(), size_t(bytes.size())); // a plain memset could be optimised away
}

QByteArray textToBytes(const QString& text)
{
    // A lone surrogate becomes U+FFFD rather than "?", so it cannot collide with a real "?".
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

QString bytesToText(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return text;
    // Values written the old way hold one byte per character.
    return QString::fromLatin1(bytes);
}

// What each cipher asks of its keys, for the messages about a key the library refused by size.
enum class KeyKind { Symmetric, PublicKey, PrivateKey };

QString keySizeMessage(KeyKind kind, qsizetype size)
{
    switch (kind) {
    case KeyKind::Symmetric:
        return QStringLiteral("The key is %1 bytes long; the cipher needs at least %2").arg(size).arg(int(KC_SYMMETRIC_KEY_SIZE));
    case KeyKind::PublicKey:
        return QStringLiteral("The public key is %1 bytes long; it must be %2").arg(size).arg(int(KC_KEY_PAIR_SIZE));
    case KeyKind::PrivateKey:
        return QStringLiteral("The private key is %1 bytes long; it must be %2").arg(size).arg(int(KC_KEY_PAIR_SIZE));
    }
    return {};
}

// The common pattern of Decrypt and DecryptAsymmetric: a zeroed output of `outSize` bytes, the
// written count taken back. A negative count is a refusal; 0 is an authenticated empty plaintext.
// A key of the wrong size is a refusal too (a key that does not open the data), but the log says
// which fault it was.
CryptoResult<QByteArray> callDecrypt(DecryptFn fn, const QByteArray& data, const QByteArray& key, qsizetype outSize,
                                     KeyKind kind)
{
    QByteArray plain(outSize, '\0');
    const int64_t written = fn(in(data), data.size(), in(key), key.size(), out(plain), plain.size());
    if (written < 0 || written > plain.size()) {
        if (written == KC_ERR_KEY)
            qCWarning(lcCrypto).noquote() << keySizeMessage(kind, key.size());
        wipe(plain);
        return refused<QByteArray>();
    }
    plain.truncate(qsizetype(written));
    return accepted(std::move(plain));
}

CryptoResult<QByteArray> decryptBase64(const QString& base64, const QByteArray& key)
{
    auto decrypt = resolveExport<DecryptFn>("Decrypt");
    if (!decrypt)
        return decrypt.error();
    auto data = CryptoUtils::decodeBase64(base64);
    if (!data)
        return data.error();
    return callDecrypt(*decrypt, *data, key, data->size() + 1, KeyKind::Symmetric);
}

} // namespace

QString CryptoUtils::nativeLibraryName()
{
    return QStringLiteral("korvanecrypto");
}

QString CryptoUtils::nativeLibraryFileName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("korvanecrypto.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libkorvanecrypto.dylib");
#else
    return QStringLiteral("libkorvanecrypto.so");
#endif
}

Result<QByteArray> CryptoUtils::generateKey(int byteCount)
{
    auto generate = resolveExport<GenerateKeyFn>("GenerateKey");
    if (!generate)
        return generate.error();
    if (byteCount < 0)
        return Error{QStringLiteral("A key cannot have a negative length")};
    QByteArray key(byteCount, '\0');
    if ((*generate)(out(key), key.size()) < 0)
        return Error{QStringLiteral("The crypto library could not generate a key")};
    return key;
}

CryptoResult<QByteArray> CryptoUtils::encryptDataBytes(const QByteArray& plaintext, const QByteArray& key)
{
    auto size = resolveExport<EncryptSizeFn>("EncryptSize");
    if (!size)
        return size.error();
    auto encrypt = resolveExport<EncryptFn>("Encrypt");
    if (!encrypt)
        return encrypt.error();
    if (plaintext.size() > std::numeric_limits<int32_t>::max())
        return refused<QByteArray>();
    const int64_t needed = (*size)(int32_t(plaintext.size()), 0);
    if (needed <= 0 || needed > std::numeric_limits<qsizetype>::max() / 2)
        return refused<QByteArray>();
    QByteArray cipher(qsizetype(needed), '\0');
    const int64_t written = (*encrypt)(in(plaintext), plaintext.size(), in(key), key.size(), out(cipher),
                                       cipher.size(), 0);
    // Encrypting under a short key would make data that looks protected and is not: the caller's
    // fault, reported as such rather than as a plain refusal.
    if (written == KC_ERR_KEY)
        return Error{keySizeMessage(KeyKind::Symmetric, key.size())};
    if (written <= 0 || written > cipher.size())
        return refused<QByteArray>();
    cipher.truncate(qsizetype(written));
    return accepted(std::move(cipher));
}

CryptoResult<QString> CryptoUtils::encryptData(const QString& text, const QByteArray& key)
{
    QByteArray plain = textToBytes(text);
    auto cipher = encryptDataBytes(plain, key);
    wipe(plain);
    if (!cipher)
        return cipher.error();
    if (!cipher->has_value())
        return refused<QString>();
    return accepted(base64Text(**cipher, false));
}

CryptoResult<QString> CryptoUtils::decryptData(const QString& base64, const QByteArray& key)
{
    auto plain = decryptDataAsBytes(base64, key);
    if (!plain)
        return plain.error();
    if (!plain->has_value())
        return refused<QString>();
    QString text = bytesToText(**plain);
    wipe(*plain.value());
    return accepted(std::move(text));
}

CryptoResult<QByteArray> CryptoUtils::decryptDataAsBytes(const QString& base64, const QByteArray& key)
{
    if (base64.isNull())
        return refused<QByteArray>();
    return decryptBase64(base64, key);
}

CryptoResult<QByteArray> CryptoUtils::decryptDataBytes(const QString& base64, const QByteArray& key)
{
    if (base64.isNull())
        return Error{QStringLiteral("No ciphertext to decrypt")};
    return decryptBase64(base64, key);
}

CryptoResult<QByteArray> CryptoUtils::decryptAttachment(const QByteArray& ciphertext, const QByteArray& key)
{
    auto decrypt = resolveExport<DecryptFn>("Decrypt");
    if (!decrypt)
        return decrypt.error();
    return callDecrypt(*decrypt, ciphertext, key, ciphertext.size(), KeyKind::Symmetric);
}

CryptoResult<QByteArray> CryptoUtils::encryptAssymetric(const QByteArray& plaintext, const QByteArray& publicKey)
{
    auto size = resolveExport<EncryptAsymmetricSizeFn>("EncryptAsymmetricSize");
    if (!size)
        return size.error();
    auto encrypt = resolveExport<EncryptFn>("EncryptAsymmetric");
    if (!encrypt)
        return encrypt.error();
    const int64_t needed = (*size)(plaintext.size(), 0);
    if (needed <= 0 || needed > std::numeric_limits<qsizetype>::max() / 2)
        return refused<QByteArray>();
    QByteArray cipher(qsizetype(needed), '\0');
    const int64_t written = (*encrypt)(in(plaintext), plaintext.size(), in(publicKey), publicKey.size(),
                                       out(cipher), cipher.size(), 0);
    if (written == KC_ERR_KEY)
        return Error{keySizeMessage(KeyKind::PublicKey, publicKey.size())};
    if (written <= 0 || written > cipher.size())
        return refused<QByteArray>();
    cipher.truncate(qsizetype(written));
    return accepted(std::move(cipher));
}

CryptoResult<QString> CryptoUtils::decryptAssymetric(const QString& ciphertext, const QString& privateKey)
{
    auto decrypt = resolveExport<DecryptFn>("DecryptAsymmetric");
    if (!decrypt)
        return decrypt.error();
    auto data = decodeBase64(addPaddingToBase64String(ciphertext));
    if (!data)
        return data.error();
    if (data->isEmpty())
        return refused<QString>();
    auto key = decodeBase64(privateKey);
    if (!key)
        return key.error();
    auto plain = callDecrypt(*decrypt, *data, *key, data->size() + 1, KeyKind::PrivateKey);
    wipe(key.value());
    if (!plain->has_value())
        return refused<QString>();
    QString text = base64Text(**plain, false);
    wipe(*plain.value());
    return accepted(std::move(text));
}

Result<QString> CryptoUtils::generateKeyPair()
{
    auto size = resolveExport<GenerateKeyPairSizeFn>("GenerateKeyPairSize");
    if (!size)
        return size.error();
    auto generate = resolveExport<GenerateKeyPairFn>("GenerateKeyPair");
    if (!generate)
        return generate.error();
    const int keySize = (*size)();
    const QString none = QStringLiteral("{}");
    if (keySize <= 0)
        return none;
    QByteArray privateKey(keySize, '\0');
    QByteArray publicKey(keySize, '\0');
    if ((*generate)(out(privateKey), privateKey.size(), out(publicKey), publicKey.size()) != 0) {
        wipe(privateKey);
        return none;
    }
    records::KeyPairText pair;
    pair.publicKey = removeBase64Padding(base64UrlSafeEncode(publicKey));
    pair.privateKey = base64UrlSafeEncode(privateKey);
    wipe(privateKey);
    QByteArray json = pair.toJson();
    const QString text = QString::fromUtf8(json);
    wipe(json);
    return text;
}

Result<QByteArray> CryptoUtils::argon2Params()
{
    auto size = resolveExport<SizeFn>("GetDefaultArgon2ParametersSize");
    if (!size)
        return size.error();
    auto fill = resolveExport<GetDefaultArgon2ParametersFn>("GetDefaultArgon2Parameters");
    if (!fill)
        return fill.error();
    int64_t blockSize = (*size)();
    if (blockSize < 0 || blockSize > kMaxSizeAnswer)
        blockSize = 0;
    QByteArray parameters(qsizetype(blockSize), '\0');
    // Not examined: a failure shows when the derivation refuses the zeroed block.
    (*fill)(out(parameters), int32_t(parameters.size()));
    return parameters;
}

CryptoResult<QByteArray> CryptoUtils::deriveKeyArgon2(const QString& password, const QByteArray& parameters)
{
    auto derive = resolveExport<DeriveKeyArgon2Fn>("DeriveKeyArgon2");
    if (!derive)
        return derive.error();
    QByteArray secret = textToBytes(password);
    QByteArray key(kArgon2KeyBytes, '\0');
    const int64_t result = (*derive)(in(secret), secret.size(), in(parameters), parameters.size(), out(key),
                                     key.size());
    wipe(secret);
    if (result < 0) {
        wipe(key);
        // A block that asks for more than the library allows comes from someone else's data:
        // say so, rather than let it pass for a wrong passphrase.
        if (result == KC_ERR_LIMITS)
            return Error{QStringLiteral("The Argon2 parameters are beyond the accepted bounds (passes 1 to %1, lanes 1 to %2, "
                                        "memory %3 KiB per lane to %4 KiB, passes times memory at most %5 KiB)")
                             .arg(int(KC_ARGON2_MAX_ITERATIONS))
                             .arg(int(KC_ARGON2_MAX_LANES))
                             .arg(int(KC_ARGON2_MIN_MEMORY_KIB_PER_LANE))
                             .arg(int(KC_ARGON2_MAX_MEMORY_KIB))
                             .arg(int(KC_ARGON2_MAX_WORK_KIB))};
        return refused<QByteArray>();
    }
    return accepted(std::move(key));
}

CryptoResult<QString> CryptoUtils::scryptSimple(const QByteArray& password, const QByteArray& salt)
{
    auto size = resolveExport<SizeFn>("ScryptSimpleSize");
    if (!size)
        return size.error();
    auto scrypt = resolveExport<ScryptSimpleFn>("ScryptSimple");
    if (!scrypt)
        return scrypt.error();
    constexpr auto max32 = std::numeric_limits<int32_t>::max();
    const int64_t resultSize = (*size)();
    if (resultSize <= 0 || resultSize > kMaxSizeAnswer || password.size() > max32 || salt.size() > max32)
        return refused<QString>();
    QByteArray result(qsizetype(resultSize), '\0');
    const int64_t written = (*scrypt)(in(password), int32_t(password.size()), in(salt), int32_t(salt.size()),
                                      kScryptLogN, kScryptR, kScryptP, out(result), int32_t(result.size()));
    if (written <= 0 || written > result.size())
        return refused<QString>();
    return accepted(QString::fromUtf8(result.constData(), qsizetype(written)));
}

std::optional<QString> CryptoUtils::decryptOfflineSensitive(const QString& secureValue,
                                                            const std::optional<EntryKeyTexts>& keys)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(secureValue.toUtf8(), &parseError);
    const QJsonObject object = document.object();
    const QJsonValue data = object.value(QLatin1String("Data"));
    if (parseError.error != QJsonParseError::NoError || !document.isObject() || !data.isString()) {
        // Only a value that is plainly not protected is shown as it is. One that starts like a
        // protected value but does not read as one (cut short, damaged) would show its
        // ciphertext or half of it: it cannot be opened.
        const auto first = std::find_if(secureValue.cbegin(), secureValue.cend(), [](QChar c) { return !c.isSpace(); });
        if (first != secureValue.cend() && *first == QLatin1Char('{')) {
            qCWarning(lcCrypto) << "A secure value is damaged and cannot be opened";
            return std::nullopt;
        }
        return secureValue;
    }

    if (!keys) {
        qCWarning(lcCrypto) << "A secure value cannot be opened without its entry's keys";
        return std::nullopt;
    }
    const bool passwordKey = object.value(QLatin1String("Type")).toInteger(-1) == 1;
    const QString keyText = passwordKey ? keys->passwordKey : keys->sensitiveKey;
    if (keyText.isEmpty()) {
        qCWarning(lcCrypto) << "A secure value's key is missing";
        return std::nullopt;
    }
    auto key = decodeBase64(keyText);
    if (!key) {
        qCWarning(lcCrypto) << "A secure value's key is not Base64";
        return std::nullopt;
    }
    auto text = decryptData(data.toString(), *key);
    wipe(key.value());
    if (!text) {
        qCWarning(lcCrypto).noquote() << text.error().message;
        return std::nullopt;
    }
    return *text;
}

QString CryptoUtils::base64UrlSafeEncode(const QByteArray& bytes)
{
    return base64Text(bytes, true);
}

CryptoResult<QByteArray> CryptoUtils::decodeBase64Url(const QString& text)
{
    if (text.isEmpty())
        return refused<QByteArray>();
    auto bytes = decodeBase64(addPaddingToBase64String(text));
    if (!bytes)
        return bytes.error();
    return accepted(std::move(*bytes));
}

QString CryptoUtils::addPaddingToBase64String(QString text)
{
    if (text.size() % 4 == 2)
        text += QStringLiteral("==");
    if (text.size() % 4 == 3)
        text += QLatin1Char('=');
    return text;
}

QString CryptoUtils::removeBase64Padding(QString text)
{
    text.remove(QLatin1Char('='));
    return text;
}

Result<QByteArray> CryptoUtils::decodeBase64(const QString& text)
{
    const Error invalid{QStringLiteral("The text is not valid Base64")};
    const qsizetype size = text.size();
    if (size % 4 != 0)
        return invalid;
    if (size == 0)
        return QByteArray("");
    const char16_t* in = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype padding = in[size - 1] == u'=' ? (in[size - 2] == u'=' ? 2 : 1) : 0;
    QByteArray bytes(size / 4 * 3 - padding, Qt::Uninitialized);
    char* out = bytes.data();
    // Whole groups first; the last group may carry padding. '=' maps to -1 like any foreign
    // character, so padding anywhere else fails.
    const auto value = [](char16_t c) -> int { return c < 256 ? kBase64Values[c] : -1; };
    const qsizetype fullGroups = size / 4 - (padding ? 1 : 0);
    for (qsizetype g = 0; g < fullGroups; ++g, in += 4, out += 3) {
        const int a = value(in[0]), b = value(in[1]), c = value(in[2]), d = value(in[3]);
        if ((a | b | c | d) < 0)
            return invalid;
        const uint32_t v = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | uint32_t(d);
        out[0] = char(v >> 16);
        out[1] = char(v >> 8);
        out[2] = char(v);
    }
    if (padding) {
        const int a = value(in[0]), b = value(in[1]), c = padding == 1 ? value(in[2]) : 0;
        if ((a | b | c) < 0)
            return invalid;
        const uint32_t v = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6;
        out[0] = char(v >> 16);
        if (padding == 1)
            out[1] = char(v >> 8);
    }
    return bytes;
}

} // namespace korvane
