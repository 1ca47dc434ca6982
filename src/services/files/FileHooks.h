#pragma once
// What the file services need of the screens and of the services above them.
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>
#include <qcoro/qcorotask.h>

namespace korvane {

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

} // namespace korvane
