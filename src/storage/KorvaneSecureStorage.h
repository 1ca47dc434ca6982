#pragma once
// The secure store: a flat map of text keys to text values (tokens per space, company keys,
// transfer and data keys, secure preferences) in one file in the application support folder,
// encrypted with XChaCha20-Poly1305. Its 32-byte key lives in the desktop keyring when one
// answers, otherwise in a key file beside the store that only the user can read (0600).
// Nothing is cached: every instance works on the same file, and a value written by one process
// is seen at once by the other.
#include "core/Result.h"
#include "storage/JsonMapFile.h"

#include <QString>
#include <optional>

namespace korvane {

class KorvaneSecureStorage {
public:
    static QString defaultFileName() { return QStringLiteral("secure_storage.dat"); }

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
