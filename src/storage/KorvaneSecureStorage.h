#pragma once
// The secure store: a flat map of text keys to text values (tokens per space, company keys,
// transfer and data keys, secure preferences) in one file in the application support folder,
// encrypted with XChaCha20-Poly1305. Its 32-byte key lives in the desktop keyring when one
// answers, otherwise in a key file beside the store that only the user can read (0600).
// The store's calls are synchronous: the key is fetched from the keyring once per run, awaited
// by start-up (loadKey), and kept in memory. Values are not cached: every instance works on the
// same file, and a value written by one process is seen at once by the other.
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

    /// Where the data key is kept when a keyring answers: the desktop keyring's entry unless a
    /// test puts another in its place.
    struct KeyringAccess {
        std::function<bool()> available;
        std::function<QCoro::Task<Keyring::ReadResult>()> read;
        std::function<QCoro::Task<Result<void>>(QByteArray)> write;
        static KeyringAccess system();
    };

    /// Finds the data key of the stores in `folder` (the application support folder when empty)
    /// and keeps it for the run; start-up awaits it before anything reads a store. A key file
    /// beside the stores wins over the keyring. A new key is made (in the keyring, else in a key
    /// file) only when no store file exists; when the store exists and the keyring does not give
    /// its key, the store is left untouched and its calls fail. A failure is logged once per run,
    /// and so is a key kept in a key file (unless `reportKeyFile` is false: the tray window's
    /// process leaves that to the main window's). Without a keyring in the session nothing is
    /// awaited.
    static QCoro::Task<Result<void>> loadKey(QString folder = {}, KeyringAccess keyring = KeyringAccess::system(),
                                             bool reportKeyFile = true);
    /// Forgets what this run knows of the keys (tests start over with it).
    static void forgetKeys();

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
