#include "storage/KorvaneSecureStorage.h"

#include "core/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Keyring.h"
#include "storage/AppDatabase.h"
#include "storage/LogHelper.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QtDebug>
#include <cerrno>
#include <qcoro/qcorosignal.h>
#include <sodium.h>
#include <utility>

namespace korvane {

namespace keyring_detail {
// Alive while the keyring is read for one folder; says when the read ended.
class KeyringRead : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void ended();
};
} // namespace keyring_detail

namespace {

using keyring_detail::KeyringRead;

constexpr char kVersion = 0x01;
constexpr int kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr int kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr int kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
const QByteArray kAssociatedData = "korvane-secure-storage-v1";
// Sealed values get associated data of their own, so a store blob and a sealed value can never
// stand in for each other.
const QByteArray kSealedAssociatedData = "korvane-sealed-value-v1:";
const QString kKeyringService = QStringLiteral("Korvane");
const QString kKeyringEntry = QStringLiteral("secure-storage-key");
const QString kKeyFileName = QStringLiteral("secure_storage.key");

using KeyringAccess = KorvaneSecureStorage::KeyringAccess;

// What this run knows of one folder's data key.
struct FolderKey {
    QByteArray key;
    // Why the stores are locked, once a look for the key found none while something depends on
    // it; their calls fail with it.
    QString lockedWhy;
    // The keyring start-up used, for the reads after it.
    std::optional<KeyringAccess> keyring;
    // Set while the keyring is being read for this folder; whoever wants the answer meanwhile
    // awaits its end instead of asking the keyring a second time.
    QPointer<KeyringRead> reading;
};

struct KeyState {
    QHash<QString, FolderKey> folders;
    QSet<QString> reportedMisses;
    bool keyFileReported = false;
    // Bumped by forgetKeys(): a keyring answer for an earlier state is dropped.
    quint64 generation = 0;
};

KeyState& keyState()
{
    static KeyState state;
    return state;
}

FolderKey& folderKey(const QString& folder) { return keyState().folders[folder]; }

bool knowsKey(const QString& folder)
{
    const auto it = keyState().folders.constFind(folder);
    return it != keyState().folders.cend() && !it->key.isEmpty();
}

QByteArray randomKey()
{
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    return key;
}

QString keyFileOf(const QString& folder) { return AppPaths::join(folder, kKeyFileName); }
QString storePathOf(const QString& folder) { return AppPaths::join(folder, KorvaneSecureStorage::defaultFileName()); }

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

// The stores of `folder` are locked for `why`: nothing is made or moved, the calls fail.
Error lockStores(const QString& folder, const QString& why)
{
    folderKey(folder).lockedWhy = why;
    return reported(folder, Error{why, KorvaneSecureStorage::Locked});
}

QString leftAsItIs(const QString& folder)
{
    return QStringLiteral("; the secure store ") + storePathOf(folder) + QStringLiteral(" is left as it is.");
}

Result<QByteArray> keepKey(const QString& folder, QByteArray key)
{
    FolderKey& state = folderKey(folder);
    state.key = key;
    state.lockedWhy.clear();
    keyState().reportedMisses.remove(folder);
    return key;
}

// Whether anything is kept with the folder's key: the store file, or values sealed with it in
// the application database. While anything is, the key is never replaced. A database that
// cannot be looked at counts as holding some.
bool keyInUse(const QString& folder)
{
    if (QFileInfo::exists(storePathOf(folder)))
        return true;
    const auto sealed = AppDatabase::holdsSealedValues(folder);
    return !sealed.ok() || sealed.value();
}

// The key in a key file of the right size, if there is one.
std::optional<QByteArray> keyFromFile(const QString& keyFile)
{
    if (!QFileInfo::exists(keyFile))
        return std::nullopt;
    auto bytes = AtomicFile::read(keyFile);
    if (!bytes || bytes->size() != kKeyBytes)
        return std::nullopt;
    return *bytes;
}

// A new key in a key file beside the stores (no keyring in the session).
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

// The key where no keyring is in the session: the key file, read again at every call until it
// is found. A new one is made only when nothing depends on a key.
Result<QByteArray> keyWithoutKeyring(const QString& folder)
{
    const QString keyFile = keyFileOf(folder);
    if (QFileInfo::exists(keyFile)) {
        auto bytes = AtomicFile::read(keyFile);
        if (!bytes)
            return lockStores(folder, QStringLiteral("The secure store is locked: its key file cannot be read: ") +
                                          bytes.error().message + leftAsItIs(folder));
        if (bytes->size() == kKeyBytes) {
            reportKeyFile(keyFile);
            return keepKey(folder, *bytes);
        }
        if (keyInUse(folder))
            return lockStores(folder, QStringLiteral("The secure store is locked: its key file ") + keyFile +
                                          QStringLiteral(" is damaged") + leftAsItIs(folder));
        // Nothing was kept with this key: set the file aside and start over.
        const QString aside = keyFile + QStringLiteral(".corrupt");
        QFile::remove(aside);
        QFile::rename(keyFile, aside);
        LogHelper::writeInLog(QStringLiteral("The secure storage key file was damaged and was moved aside to ") + aside);
        return newKeyFile(folder);
    }
    if (keyInUse(folder))
        return lockStores(folder, QStringLiteral("The secure store is locked: there is no key file ") + keyFile +
                                      QStringLiteral(" and no keyring in this session") + leftAsItIs(folder));
    return newKeyFile(folder);
}

KeyringAccess keyringOf(const QString& folder)
{
    const auto it = keyState().folders.constFind(folder);
    if (it != keyState().folders.cend() && it->keyring)
        return *it->keyring;
    return KeyringAccess::system();
}

// One look into the keyring for the folder's key, and what follows from its answer.
QCoro::Task<Result<void>> readKeyring(QString folder, KeyringAccess keyring, quint64 generation)
{
    const auto forgotten = [generation] { return keyState().generation != generation; };
    const Error dropped{QStringLiteral("The secure storage keys were forgotten meanwhile"), KorvaneSecureStorage::Locked};

    const auto read = keyring.read;
    const Keyring::ReadResult stored = co_await read();
    if (forgotten())
        co_return dropped;
    if (stored.status == Keyring::Status::Ok && stored.data.size() == kKeyBytes) {
        (void)keepKey(folder, stored.data);
        co_return Result<void>::success();
    }

    const QString keyFile = keyFileOf(folder);
    if (stored.status == Keyring::Status::NotFound) {
        if (const auto fileKey = keyFromFile(keyFile)) {
            // An older run kept the key in a key file: it moves into the keyring.
            const auto write = keyring.write;
            const Result<void> kept = co_await write(*fileKey);
            if (forgotten())
                co_return dropped;
            if (kept) {
                if (QFile::remove(keyFile))
                    LogHelper::writeInLog(QStringLiteral("The secure storage key was moved from the key file ") + keyFile +
                                          QStringLiteral(" into the keyring."));
                else
                    LogHelper::writeInLog(QStringLiteral("The secure storage key is in the keyring now; its old key file ") +
                                          keyFile + QStringLiteral(" could not be removed."));
            } else if (!std::exchange(keyState().keyFileReported, true)) {
                LogHelper::writeInLog(QStringLiteral("The keyring did not keep the secure storage key (") + kept.error().message +
                                      QStringLiteral("); the key file ") + keyFile + QStringLiteral(" serves this run."));
            }
            (void)keepKey(folder, *fileKey);
            co_return Result<void>::success();
        }
    }

    if (stored.status == Keyring::Status::Unavailable || keyInUse(folder)) {
        // A keyring that did not answer may hold the key; and the stores were written with a key
        // the keyring does not give now: leave them alone, and read the keyring again when they
        // are next used.
        QString why = QStringLiteral("The secure store is locked: ");
        if (stored.status == Keyring::Status::Ok)
            why += QStringLiteral("the keyring's secure storage key has the wrong size");
        else if (stored.status == Keyring::Status::NotFound)
            why += QStringLiteral("the keyring holds no secure storage key");
        else
            why += QStringLiteral("the keyring holding the secure storage key did not answer: ") + stored.error;
        co_return lockStores(folder, why + leftAsItIs(folder));
    }

    // Nothing depends on a key yet and the keyring answered: a new one, kept in the keyring
    // only. A key file beside a keyring could later disagree with it.
    const QByteArray key = randomKey();
    const auto write = keyring.write;
    const Result<void> kept = co_await write(key);
    if (forgotten())
        co_return dropped;
    if (!kept)
        co_return lockStores(folder, QStringLiteral("The secure store is locked: the keyring did not keep a new secure storage key: ") +
                                         kept.error().message);
    (void)keepKey(folder, key);
    co_return Result<void>::success();
}

// The outcome of the last look for a folder's key, for whoever waited for it.
Result<void> currentOutcome(const QString& folder)
{
    if (knowsKey(folder))
        return Result<void>::success();
    const QString why = folderKey(folder).lockedWhy;
    return Error{why.isEmpty() ? QStringLiteral("The secure store is locked: its key was not found.") : why,
                 KorvaneSecureStorage::Locked};
}

// One read of the keyring under `claim` (the folder's mark of a read running); the claim ends
// with the read, which wakes whoever waited for it.
QCoro::Task<Result<void>> readKeyringClaimed(QString folder, KeyringAccess keyring, KeyringRead* claim, quint64 generation)
{
    auto pending = readKeyring(folder, keyring, generation);
    const Result<void> outcome = co_await std::move(pending);
    if (FolderKey& state = folderKey(folder); state.reading == claim)
        state.reading = nullptr;
    Q_EMIT claim->ended();
    claim->deleteLater();
    co_return outcome;
}

// Reads the keyring for the folder, one read at a time: a caller that comes while one runs
// awaits it and shares its outcome.
QCoro::Task<Result<void>> readKeyringOnce(QString folder, KeyringAccess keyring)
{
    if (QPointer<KeyringRead> running = folderKey(folder).reading) {
        auto ended = qCoro(running.data(), &KeyringRead::ended);
        co_await std::move(ended);
        co_return currentOutcome(folder);
    }
    auto* claim = new KeyringRead;
    folderKey(folder).reading = claim;
    auto pending = readKeyringClaimed(folder, keyring, claim, keyState().generation);
    co_return co_await std::move(pending);
}

// A store call found no key while a keyring is in the session: read the keyring again on the
// loop (the call itself cannot wait), unless a read runs already.
void readKeyringLater(const QString& folder, const KeyringAccess& keyring)
{
    if (folderKey(folder).reading || !QCoreApplication::instance())
        return;
    // Claimed now, so calls until the read starts do not queue more.
    auto* claim = new KeyringRead;
    folderKey(folder).reading = claim;
    const quint64 generation = keyState().generation;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [folder, keyring, claim, generation] { (void)readKeyringClaimed(folder, keyring, claim, generation); },
        Qt::QueuedConnection);
}

// The key of the stores of `folder`, without waiting for anything: from memory, or (with no
// keyring in this session) from the key file. With a keyring, a missing key fails the call and
// has the keyring read again. A new key is made only when nothing could depend on an existing
// one: a keyring that does not answer today must not cost the user every secret.
Result<QByteArray> dataKey(const QString& folder)
{
    if (knowsKey(folder))
        return folderKey(folder).key;
    const KeyringAccess keyring = keyringOf(folder);
    if (keyring.available && keyring.available()) {
        readKeyringLater(folder, keyring);
        return currentOutcome(folder).error();
    }
    return keyWithoutKeyring(folder);
}

JsonMapFile::Codec encryptedCodec(const QString& folder)
{
    JsonMapFile::Codec codec;
    codec.decode = [folder](const QByteArray& blob) -> Result<QByteArray> {
        auto key = dataKey(folder);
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
    codec.encode = [folder](const QByteArray& plain) -> Result<QByteArray> {
        auto key = dataKey(folder);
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

// Base64 that must be exactly that: the standard alphabet with its padding, nothing lenient.
std::optional<QByteArray> strictBase64(const QString& text)
{
    const QByteArray ascii = text.toLatin1();
    if (text.size() % 4 != 0 || QString::fromLatin1(ascii) != text)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.toBase64() != ascii)
        return std::nullopt;
    return decoded.decoded;
}

QByteArray sealedAssociatedData(const QByteArray& context) { return kSealedAssociatedData + context; }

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
    folderKey(dir).keyring = keyring;
    if (knowsKey(dir))
        co_return Result<void>::success();
    if (!keyring.available()) {
        auto key = keyWithoutKeyring(dir);
        if (!key)
            co_return reported(dir, key.error());
        co_return Result<void>::success();
    }
    auto reading = readKeyringOnce(dir, keyring);
    co_return co_await std::move(reading);
}

bool KorvaneSecureStorage::isLocked(const QString& folder)
{
    const QString dir = resolvedFolder(folder);
    return !knowsKey(dir) && !folderKey(dir).lockedWhy.isEmpty();
}

void KorvaneSecureStorage::forgetKeys()
{
    const quint64 generation = keyState().generation + 1;
    keyState() = KeyState{};
    keyState().generation = generation;
}

Result<QString> KorvaneSecureStorage::seal(const QString& plain, const QByteArray& context, const QString& folder)
{
    auto key = dataKey(resolvedFolder(folder));
    if (!key)
        return key.error();
    const QByteArray message = plain.toUtf8();
    const QByteArray associated = sealedAssociatedData(context);
    QByteArray blob(kNonceBytes + message.size() + kTagBytes, Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(blob.data());
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long cipherLength = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + kNonceBytes, &cipherLength, reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()),
        reinterpret_cast<const unsigned char*>(associated.constData()), size_t(associated.size()), nullptr, nonce,
        reinterpret_cast<const unsigned char*>(key->constData()));
    return QString(sealedPrefix() + QString::fromLatin1(blob.toBase64()));
}

Result<QString> KorvaneSecureStorage::open(const QString& sealed, const QByteArray& context, const QString& folder)
{
    const Error damaged{QStringLiteral("A sealed value cannot be opened: it is damaged or was sealed with another key"),
                        JsonMapFile::Corrupt};
    if (!isSealed(sealed))
        return damaged;
    const auto blob = strictBase64(sealed.mid(sealedPrefix().size()));
    if (!blob || blob->size() < kNonceBytes + kTagBytes)
        return damaged;
    auto key = dataKey(resolvedFolder(folder));
    if (!key)
        return key.error();
    const QByteArray associated = sealedAssociatedData(context);
    const auto* nonce = reinterpret_cast<const unsigned char*>(blob->constData());
    const auto cipherLength = static_cast<unsigned long long>(blob->size() - kNonceBytes);
    QByteArray plain(qsizetype(cipherLength - kTagBytes), Qt::Uninitialized);
    unsigned long long plainLength = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &plainLength, nullptr, nonce + kNonceBytes, cipherLength,
            reinterpret_cast<const unsigned char*>(associated.constData()), size_t(associated.size()), nonce,
            reinterpret_cast<const unsigned char*>(key->constData()))
        != 0) {
        sodium_memzero(plain.data(), size_t(plain.size()));
        return damaged;
    }
    plain.resize(qsizetype(plainLength));
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = strict(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    if (strict.hasError())
        return damaged;
    return text;
}

bool KorvaneSecureStorage::isSealed(const QString& value) { return value.startsWith(sealedPrefix()); }

KorvaneSecureStorage::KorvaneSecureStorage(QString fileName, QString folder)
    : m_file([&] {
          const QString dir = resolvedFolder(folder);
          const QString path = AppPaths::join(dir, fileName);
          return JsonMapFile(path, encryptedCodec(dir), QStringLiteral("The secure storage"));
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

#include "KorvaneSecureStorage.moc"
