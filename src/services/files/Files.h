#pragma once
// Files on the user's machine: downloads and attachments saved into the program's download
// folders with notices, CSV exports, the download lists, the document-type table, uploads of a
// picked file and the autofill files of the browser extension. Names that come from a server
// or another user become one safe file name inside the target folder; an existing file is
// replaced only when the user agrees.
#include "core/Clock.h"
#include "core/Result.h"
#include "records/local/Spaces.h"
#include "records/server/ServerEnums.h"

#include <QFileInfoList>
#include <QHash>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvane {

class AppDatabase;
class PreferenceService;

enum class DownloadNotice { Started, Success, Error };

/// What the file helpers need of the screens and of the services above them.
struct FileHooks {
    /// "Download started.." (1 s), "lblDownloadCompleted" (3 s), "Error downloading file" (5 s).
    std::function<void(DownloadNotice)> showNotice;
    /// "lblInformation" / "ThisFileAlreadyExistsDoYouWantToOverwriteIt": true to replace.
    std::function<QCoro::Task<bool>()> confirmOverwrite;
    /// A transient message with a localisation key, its value and a duration in milliseconds.
    std::function<void(const QString& key, const QString& value, int durationMs)> showMessage;
    /// An error dialog: title key and message.
    std::function<void(const QString& titleKey, const QString& message)> showErrorDialog;
    /// Opens a file with the system's default application; false when it cannot.
    std::function<bool(const QUrl&)> openWithSystem;
    /// The Personal space's service host and user id (none without a Personal space).
    std::function<std::optional<std::pair<QString, QString>>()> personalFolderParts;
    /// The decrypted bytes of an attachment (none when the request or the decryption failed).
    std::function<QCoro::Task<std::optional<QByteArray>>(QString vaultId, QString entryId, QString attachmentId)> fetchAttachment;
    /// Lets the user pick one file; none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>()> pickFile;
    /// The lock is skipped while the system's file picker is open.
    std::function<void(bool)> setSkipLocked;
};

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

class FileServiceBrimvale {
public:
    FileServiceBrimvale(const PreferenceService& preferences, const AppDatabase& database, FileHooks hooks = {});

    /// The downloads folder when true, the temporary folder otherwise.
    static QString getApplicationDirectory(bool isDownload = false);
    void openFile(const std::optional<QString>& path) const;
    /// The "Temp" folder of the downloads folder for the program's temporary files, made (with a
    /// marker that says the program owns it) when missing.
    static Result<QString> temporaryFilesFolder();
    /// Deletes the downloads folder's "Temp" folder when the main window closes, but only when the
    /// program made it: a "Temp" folder of the user's own is left alone. True when none of ours
    /// remains.
    static bool deleteDirectory();
    static inline const QString kTempMarker = QStringLiteral(".korvane-temporary");
    /// Quoted fields (inner quotes doubled); a cell that would start a formula is neutralised.
    /// Written, then announced. Answers the file written.
    Result<QString> downloadCsv(const QString& name, const QList<QStringList>& rows, const QStringList& headers) const;
    /// The download list of the given cloud space, or of the current source.
    QFileInfoList getDownloadFiles(const std::optional<records::BusinessApplication>& app = {}) const;
    static QFileInfoList getDownloadDirectoryFiles(const QString& folder);
    /// True when the item is gone; only items of the downloads folder are deleted.
    static bool deleteDownloadDirectoryFile(const QString& path);
    /// Renames within the current source's download folder; the old extension is kept when the
    /// new name has none; an existing file is never replaced. True when the file has its new name.
    bool renameDownloadDirectoryFile(const QString& path, const QString& newName) const;

    /// The folder of the current source's download list; none when it cannot be named.
    std::optional<QString> downloadListFolder(const std::optional<records::BusinessApplication>& app = {}) const;
    /// The text of a CSV export.
    static QByteArray csvText(const QList<QStringList>& rows, const QStringList& headers);

private:
    const PreferenceService& m_preferences;
    const AppDatabase& m_database;
    FileHooks m_hooks;
};

class BackgroundUtils {
public:
    BackgroundUtils(const PreferenceService& preferences, const AppDatabase& database, FileHooks hooks = {});

    /// Saves the bytes in the download folder of the current source. Answers the file written;
    /// nothing is written when the user keeps an existing file.
    QCoro::Task<Result<std::optional<QString>>> downloadFile(QString fileName, QByteArray bytes, bool forceOverride = false) const;
    /// Downloads and decrypts an attachment into "Korvane" of the downloads folder.
    QCoro::Task<Result<std::optional<QString>>> downloadAttachment(QString vaultId, QString entryId, QString attachmentId,
                                                                   QString fileName) const;
    /// "https://<the current cloud space's host>/api"; none without a cloud space.
    std::optional<QUrl> getBaseUrl() const;

private:
    QCoro::Task<Result<std::optional<QString>>> save(QString destination, QByteArray bytes, bool ask) const;

    const PreferenceService& m_preferences;
    const AppDatabase& m_database;
    FileHooks m_hooks;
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

/// The autofill files the browser extension reads, in the documents folder: created readable
/// by the user alone (files 0600, folders 0700), in the format the extension expects.
namespace AutofillFiles {
/// "personal-autofill/<space id>".
Result<QString> writePersonal(const QString& spaceId, const QByteArray& json);
/// "business-autofill/<space id>/<vault id>" or "pelm-autofill/<space id>/<vault id>".
Result<QString> writeVault(bool isPelm, const QString& spaceId, const QString& vaultId, const QByteArray& json);
} // namespace AutofillFiles

} // namespace korvane
