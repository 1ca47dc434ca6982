#include "storage/KorvaneSecureStorage.h"

#include "core/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Keyring.h"
#include "storage/LogHelper.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QtDebug>
#include <cerrno>
#include <sodium.h>
#include <utility>

namespace korvane {

namespace {

constexpr char kVersion = 0x01;
constexpr int kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr int kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr int kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
const QByteArray kAssociatedData = "korvane-secure-storage-v1";
const QString kKeyringService = QStringLiteral("Korvane");
const QString kKeyringEntry = QStringLiteral("secure-storage-key");
const QString kKeyFileName = QStringLiteral("secure_storage.key");

// What this run knows of each folder's data key: the key, once found; otherwise why the
// keyring did not give it (the store's calls then fail with that reason).
struct KeyState {
    QHash<QString, QByteArray> keys;
    QHash<QString, QString> keyringMisses;
    QSet<QString> reportedMisses;
    bool keyFileReported = false;
};

KeyState& keyState()
{
    static KeyState state;
    return state;
}

QByteArray randomKey()
{
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

QString keyFileOf(const QString& folder) { return AppPaths::join(folder, kKeyFileName); }

// Once per run: where the key is when no keyring keeps it.
void reportKeyFile(const QString& keyFile)
{
    if (std::exchange(keyState().keyFileReported, true))
        return;
    LogHelper::writeInLog(QStringLiteral("No keyring holds the secure storage key; it is kept in the key file ") + keyFile +
                          QStringLiteral(", which only this user can read."));
}

// Logs a folder's key failure once per run (every later call of its stores fails the same way).
Error reported(const QString& folder, Error error)
{
    if (!keyState().reportedMisses.contains(folder)) {
        keyState().reportedMisses.insert(folder);
        LogHelper::writeInLog(error.message);
    }
    return error;
}

Error missingKey(const QString& folder, const QString& why) { return reported(folder, Error{why, JsonMapFile::Unavailable}); }

Result<QByteArray> keepKey(const QString& folder, QByteArray key)
{
    keyState().keys.insert(folder, key);
    keyState().keyringMisses.remove(folder);
    return key;
}

// A new key in a key file beside the stores (no keyring keeps it).
Result<QByteArray> newKeyFile(const QString& folder)
{
    const QString keyFile = keyFileOf(folder);
    const QByteArray key = randomKey();
    auto written = AtomicFile::write(keyFile, key, AtomicFile::kPrivateMode);
    if (!written)
        return Error{QStringLiteral("The secure storage key cannot be saved: ") + written.error().message,
                     JsonMapFile::Unavailable};
    reportKeyFile(keyFile);
    return keepKey(folder, key);
}

// The key of the stores of `folder`, without waiting for anything: from memory, from the key
// file, or (with no keyring in this session) a new key file. The keyring itself is asked only by
// loadKey(). A new key is made only when no store could depend on an existing one: a keyring that
// does not answer today must not cost the user every secret.
Result<QByteArray> dataKey(const QString& folder, const QString& storePath)
{
    if (auto it = keyState().keys.constFind(folder); it != keyState().keys.cend())
        return *it;

    const QString keyFile = keyFileOf(folder);
    if (QFileInfo::exists(keyFile)) {
        auto bytes = AtomicFile::read(keyFile);
        if (bytes && bytes->size() == kKeyBytes) {
            reportKeyFile(keyFile);
            return keepKey(folder, *bytes);
        }
        if (!bytes)
            return Error{QStringLiteral("The secure storage key cannot be read: ") + bytes.error().message,
                         JsonMapFile::Unavailable};
        // A key file of the wrong size can never open anything; set it aside and start over.
        const QString aside = keyFile + QStringLiteral(".corrupt");
        QFile::remove(aside);
        QFile::rename(keyFile, aside);
        LogHelper::writeInLog(QStringLiteral("The secure storage key file was damaged and was moved aside to ") + aside);
        return newKeyFile(folder);
    }
    if (auto miss = keyState().keyringMisses.constFind(folder); miss != keyState().keyringMisses.cend())
        return Error{*miss, JsonMapFile::Unavailable};
    if (Keyring::available())
        return Error{QStringLiteral("The secure storage key has not been read from the keyring yet"), JsonMapFile::Unavailable};
    if (QFileInfo::exists(storePath))
        return missingKey(folder, QStringLiteral("The secure storage key is missing: there is no key file ") + keyFile +
                                      QStringLiteral(" and no keyring answered; the secure store is left as it is."));
    return newKeyFile(folder);
}

QString storePathOf(const QString& folder) { return AppPaths::join(folder, KorvaneSecureStorage::defaultFileName()); }

JsonMapFile::Codec encryptedCodec(const QString& folder, const QString& storePath)
{
    JsonMapFile::Codec codec;
    codec.decode = [folder, storePath](const QByteArray& blob) -> Result<QByteArray> {
        auto key = dataKey(folder, storePath);
        if (!key)
            return key.error();
        if (blob.size() < 1 + kNonceBytes + kTagBytes || blob.at(0) != kVersion)
            return Error{QStringLiteral("Failed to decrypt data: not a secure storage file"), JsonMapFile::Corrupt};
        const auto* nonce = reinterpret_cast<const unsigned char*>(blob.constData() + 1);
        const auto* cipher = nonce + kNonceBytes;
        const auto cipherLength = static_cast<unsigned long long>(blob.size() - 1 - kNonceBytes);
        QByteArray plain(qsizetype(cipherLength - kTagBytes), Qt::Uninitialized);
        unsigned long long plainLength = 0;
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(
                reinterpret_cast<unsigned char*>(plain.data()), &plainLength, nullptr, cipher, cipherLength,
                reinterpret_cast<const unsigned char*>(kAssociatedData.constData()), size_t(kAssociatedData.size()),
                nonce, reinterpret_cast<const unsigned char*>(key->constData()))
            != 0)
            return Error{QStringLiteral("Failed to decrypt data: wrong key or damaged file"), JsonMapFile::Corrupt};
        plain.resize(qsizetype(plainLength));
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(strict(plain));
        if (strict.hasError())
            return Error{QStringLiteral("Failed to decrypt data: the content is not UTF-8"), JsonMapFile::Corrupt};
        return plain;
    };
    codec.encode = [folder, storePath](const QByteArray& plain) -> Result<QByteArray> {
        auto key = dataKey(folder, storePath);
        if (!key)
            return key.error();
        QByteArray blob(1 + kNonceBytes + plain.size() + kTagBytes, Qt::Uninitialized);
        blob[0] = kVersion;
        auto* nonce = reinterpret_cast<unsigned char*>(blob.data() + 1);
        randombytes_buf(nonce, kNonceBytes);
        unsigned long long cipherLength = 0;
        crypto_aead_xchacha20poly1305_ietf_encrypt(
            nonce + kNonceBytes, &cipherLength, reinterpret_cast<const unsigned char*>(plain.constData()),
            size_t(plain.size()), reinterpret_cast<const unsigned char*>(kAssociatedData.constData()),
            size_t(kAssociatedData.size()), nullptr, nonce, reinterpret_cast<const unsigned char*>(key->constData()));
        return blob;
    };
    return codec;
}

QString resolvedFolder(const QString& folder)
{
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
    return folder.isEmpty() ? AppPaths::applicationSupport() : QFileInfo(folder).absoluteFilePath();
}

QCoro::Task<Keyring::ReadResult> readSystemKey() { return Keyring::read(kKeyringService, kKeyringEntry); }
QCoro::Task<Result<void>> writeSystemKey(QByteArray key) { return Keyring::write(kKeyringService, kKeyringEntry, std::move(key)); }

} // namespace

KorvaneSecureStorage::KeyringAccess KorvaneSecureStorage::KeyringAccess::system()
{
    return {&Keyring::available, &readSystemKey, &writeSystemKey};
}

QCoro::Task<Result<void>> KorvaneSecureStorage::loadKey(QString folder, KeyringAccess keyring, bool reportKeyFile)
{
    if (!reportKeyFile)
        keyState().keyFileReported = true;
    const QString dir = resolvedFolder(folder);
    const QString storePath = storePathOf(dir);
    if (keyState().keys.contains(dir) || QFileInfo::exists(keyFileOf(dir)) || !keyring.available()) {
        auto key = dataKey(dir, storePath);
        if (!key)
            co_return reported(dir, key.error());
        co_return Result<void>::success();
    }

    const auto read = keyring.read;
    const Keyring::ReadResult stored = co_await read();
    if (stored.status == Keyring::Status::Ok && stored.data.size() == kKeyBytes) {
        (void)keepKey(dir, stored.data);
        co_return Result<void>::success();
    }
    if (QFileInfo::exists(storePath)) {
        // The store was written with a key the keyring does not give now: leave it alone, and
        // let its calls fail until the keyring gives the key again.
        QString why;
        if (stored.status == Keyring::Status::Ok)
            why = QStringLiteral("The keyring's secure storage key has the wrong size");
        else if (stored.status == Keyring::Status::NotFound)
            why = QStringLiteral("The keyring holds no secure storage key");
        else
            why = QStringLiteral("The keyring holding the secure storage key did not answer: ") + stored.error;
        why += QStringLiteral("; the secure store ") + storePath + QStringLiteral(" is left as it is.");
        keyState().keyringMisses.insert(dir, why);
        co_return missingKey(dir, why);
    }

    const QByteArray key = randomKey();
    const auto write = keyring.write;
    const Result<void> kept = co_await write(key);
    if (kept) {
        (void)keepKey(dir, key);
        co_return Result<void>::success();
    }
    LogHelper::writeInLog(QStringLiteral("The keyring did not keep the secure storage key: ") + kept.error().message);
    auto made = newKeyFile(dir);
    if (!made)
        co_return reported(dir, made.error());
    co_return Result<void>::success();
}

void KorvaneSecureStorage::forgetKeys() { keyState() = KeyState{}; }

KorvaneSecureStorage::KorvaneSecureStorage(QString fileName, QString folder)
    : m_file([&] {
          const QString dir = resolvedFolder(folder);
          const QString path = AppPaths::join(dir, fileName);
          return JsonMapFile(path, encryptedCodec(dir, path), QStringLiteral("The secure storage"));
      }())
{
}

QString KorvaneSecureStorage::keyFilePath() const
{
    return AppPaths::join(QFileInfo(m_file.path()).absolutePath(), kKeyFileName);
}

Result<std::optional<QString>> KorvaneSecureStorage::read(const QString& key) const
{
    auto map = m_file.load();
    if (!map)
        return map.error();
    const QJsonValue value = map->value(key);
    if (!value.isString())
        return std::optional<QString>{};
    return std::optional<QString>(value.toString());
}

Result<void> KorvaneSecureStorage::write(const QString& key, const std::optional<QString>& value) const
{
    if (!value)
        return Result<void>::success();
    return m_file.update([&](QJsonObject& map) {
        // Members that are not texts are invisible to readers and are dropped at the next write.
        for (auto it = map.begin(); it != map.end();)
            it = it.value().isString() ? std::next(it) : map.erase(it);
        map.insert(key, *value);
        return true;
    });
}

Result<bool> KorvaneSecureStorage::containsKey(const QString& key) const
{
    auto map = m_file.load();
    if (!map)
        return map.error();
    return map->value(key).isString();
}

Result<bool> KorvaneSecureStorage::remove(const QString& key) const
{
    if (!m_file.exists())
        return true;
    auto done = m_file.update([&](QJsonObject& map) {
        if (!map.contains(key))
            return false;
        map.remove(key);
        return true;
    });
    if (!done)
        return done.error();
    return true;
}

Result<QStringList> KorvaneSecureStorage::keys() const
{
    auto map = m_file.load();
    if (!map)
        return map.error();
    QStringList result;
    for (auto it = map->begin(); it != map->end(); ++it)
        if (it.value().isString())
            result << it.key();
    return result;
}

} // namespace korvane
