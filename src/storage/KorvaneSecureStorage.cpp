#include "storage/KorvaneSecureStorage.h"

#include "core/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Keyring.h"
#include "storage/LogHelper.h"

#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QtDebug>
#include <cerrno>
#include <sodium.h>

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

// The data key of a folder's stores, found once per process.
QHash<QString, QByteArray>& keyCache()
{
    static QHash<QString, QByteArray> cache;
    return cache;
}

QByteArray randomKey()
{
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

// Finds the data key for the stores of `folder`, creating it only when no store could depend on
// an existing one: a keyring that does not answer today must not cost the user every secret.
Result<QByteArray> dataKey(const QString& folder, const QString& storePath)
{
    if (auto it = keyCache().constFind(folder); it != keyCache().cend())
        return *it;

    const QString keyFile = AppPaths::join(folder, kKeyFileName);
    if (QFileInfo::exists(keyFile)) {
        auto bytes = AtomicFile::read(keyFile);
        if (bytes && bytes->size() == kKeyBytes) {
            keyCache().insert(folder, *bytes);
            return *bytes;
        }
        if (!bytes)
            return Error{QStringLiteral("The secure storage key cannot be read: ") + bytes.error().message,
                         JsonMapFile::Unavailable};
        // A key file of the wrong size can never open anything; set it aside and start over.
        const QString aside = keyFile + QStringLiteral(".corrupt");
        QFile::remove(aside);
        QFile::rename(keyFile, aside);
        LogHelper::writeInLog(QStringLiteral("The secure storage key file was damaged and was moved aside to ") + aside);
    } else if (Keyring::available()) {
        const auto stored = Keyring::read(kKeyringService, kKeyringEntry);
        if (stored.status == Keyring::Status::Ok && stored.data.size() == kKeyBytes) {
            keyCache().insert(folder, stored.data);
            return stored.data;
        }
        if (stored.status == Keyring::Status::Unavailable && QFileInfo::exists(storePath))
            return Error{QStringLiteral("The keyring holding the secure storage key did not answer: ") + stored.error,
                         JsonMapFile::Unavailable};
    }

    const QByteArray key = randomKey();
    if (Keyring::available() && Keyring::write(kKeyringService, kKeyringEntry, key)) {
        keyCache().insert(folder, key);
        return key;
    }
    auto written = AtomicFile::write(keyFile, key, AtomicFile::kPrivateMode);
    if (!written)
        return Error{QStringLiteral("The secure storage key cannot be saved: ") + written.error().message,
                     JsonMapFile::Unavailable};
    keyCache().insert(folder, key);
    return key;
}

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

} // namespace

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
