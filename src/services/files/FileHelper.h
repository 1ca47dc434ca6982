#pragma once
// Uploads of a picked file, the document-type table and the autofill files of a space.
#include "core/Clock.h"
#include "records/server/ServerEnums.h"
#include "services/files/FileHooks.h"
#include <QHash>
#include <QStringList>

namespace korvane {

class AppDatabase;

/// What an upload of a picked file sends (the attachment service builds its records from it).
struct AttachmentUpload {
    QString vaultId;
    QString entryId;
    QString filePath;
    QString name;     // the file's name without diacritics
    QString mimeType;
    qint64 fileSize = 0;
    QString itemId;   // the attachment id when given, else the entry id
    bool isPrivate = false;
    bool isHandbook = false;
    std::optional<QString> userId; // the selected space's user: creator and modifier
    std::int64_t createdMicros = 0;
    int createdOn = 4; // the platform code of this program's uploads
};

class FileHelper {
public:
    /// Document kinds and the file extensions that make them.
    static const QHash<records::DocumentConnectionType, QStringList>& fileTypes();

    FileHelper(const AppDatabase& database, FileHooks hooks = {}, Clock clock = {});

    /// Describes the file as an attachment (or documentation page, with an attachment id) and
    /// hands it to `create`; true when that answered something.
    QCoro::Task<bool> fileUpload(std::optional<QString> filePath, QString vaultId, QString entryId, bool isPrivate,
                                 std::optional<QString> attachmentId,
                                 std::function<QCoro::Task<bool>(AttachmentUpload)> create) const;
    /// The picked file handed to the callback (the lock is skipped meanwhile); none when cancelled.
    QCoro::Task<std::optional<bool>> showFilePickerSelector(std::function<QCoro::Task<bool>(QString)> callback) const;
    /// Deletes a space's autofill files; always answers false.
    static bool deleteAutofillFiles(const QString& id, bool isPersonal, bool isPelm = false);
    static bool isVideo(const QString& fileName);
    static bool isImage(const QString& fileName);
    static bool fileExistInDocuments(const QString& name);

private:
    const AppDatabase& m_database;
    FileHooks m_hooks;
    Clock m_clock;
};

} // namespace korvane
