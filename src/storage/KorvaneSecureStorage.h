#pragma once
// The secure store: a flat map of text keys to text values (tokens per space, company keys,
// transfer and data keys, secure preferences) in one file in the application support folder,
// encrypted with XChaCha20-Poly1305. Its 32-byte key lives in the desktop keyring when one is in
// the session; only where no keyring is, in a key file beside the store that only the user can
// read (0600). The same key seals single secrets kept in other files (seal/open).
// The store's calls are synchronous: the key is fetched from the keyring once per run, awaited
// by start-up (loadKey), and kept in memory. Values are not cached: every instance works on the
// same file, and a value written by one process is seen at once by the other.
// A store whose key cannot be had is locked, never re-keyed: its files stay as they are and its
// calls fail with the Locked code until the key is back.
#include "core/Result.h"
#include "platform/Keyring.h"
#include "storage/JsonMapFile.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class KorvaneSecureStorage {
public:
    static QString defaultFileName() { return QStringLiteral("secure_storage.dat"); }

    /// The error code of every call while the store's key is missing (beside JsonMapFile's).
    static constexpr int Locked = 5;

    /// Where the data key is kept when a keyring answers: the desktop keyring's entry unless a
    /// test puts another in its place.
    struct KeyringAccess {
        std::function<bool()> available;
        std::function<QCoro::Task<Keyring::ReadResult>()> read;
        std::function<QCoro::Task<Result<void>>(QByteArray)> write;
        static KeyringAccess system();
    };

    /// Finds the data key of the stores in `folder` (the application support folder when empty)
    /// and keeps it for the run; start-up awaits it before anything reads a store.
    /// With a keyring in the session the keyring's key is the key. When the keyring holds none
    /// and a key file of an older run is there, its key moves into the keyring (the key file goes
    /// once the keyring kept it; if it does not, the key file serves this run). Otherwise, while
    /// anything is kept with a key (the store file, sealed values), the store is locked: nothing
    /// is made, moved or written, and a later call of the store reads the keyring again. A new
    /// key is made, and kept in the keyring only, when nothing depends on one.
    /// Without a keyring in the session the key file is the key (made when nothing depends on a
    /// key; a missing one locks the store) and nothing is awaited.
    /// A failure is logged once per run, and so is a key kept in a key file (unless
    /// `reportKeyFile` is false: the tray window's process leaves that to the main window's).
    static QCoro::Task<Result<void>> loadKey(QString folder = {}, KeyringAccess keyring = KeyringAccess::system(),
                                             bool reportKeyFile = true);
    /// Whether the stores of `folder` are locked: the last look for their key found none while
    /// something depends on it.
    static bool isLocked(const QString& folder = {});
    /// Forgets what this run knows of the keys (tests start over with it).
    static void forgetKeys();

    /// Seals one secret with the data key of `folder` for keeping in another file: "sealed:v1:"
    /// and the Base64 of a random nonce and the XChaCha20-Poly1305 ciphertext of its UTF-8 bytes,
    /// bound to `context` (a sealed value opens only under the context it was sealed with).
    /// Fails (nothing to keep) while the store is locked.
    static Result<QString> seal(const QString& plain, const QByteArray& context, const QString& folder = {});
    /// The text of a sealed value; an error while the store is locked (code Locked) or when the
    /// value is damaged or was sealed elsewhere. Never answers the sealed text itself.
    static Result<QString> open(const QString& sealed, const QByteArray& context, const QString& folder = {});
    /// Whether the value carries the sealed prefix (a value without it was never sealed).
    static bool isSealed(const QString& value);
    static QString sealedPrefix() { return QStringLiteral("sealed:v1:"); }

    /// A store file in `folder` (the application support folder when empty).
    explicit KorvaneSecureStorage(QString fileName = defaultFileName(), QString folder = {});

    /// The value, or nothing when the key is absent.
    Result<std::optional<QString>> read(const QString& key) const;
    /// A missing value does nothing (the key keeps its old value); otherwise sets and saves.
    Result<void> write(const QString& key, const std::optional<QString>& value) const;
    Result<bool> containsKey(const QString& key) const;
    /// Removes the key; rewrites the file only when the key was there.
    Result<bool> remove(const QString& key) const;

    /// Every key with a text value.
    Result<QStringList> keys() const;

    QString filePath() const { return m_file.path(); }
    QString keyFilePath() const;
    const JsonMapFile& file() const { return m_file; }

private:
    JsonMapFile m_file;
};

} // namespace korvane
