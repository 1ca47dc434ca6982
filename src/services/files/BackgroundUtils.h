#pragma once
// Downloads into the current source's download folder, attachments included, with notices; an
// existing file is replaced only when the user agrees.
#include "core/Result.h"
#include "services/files/FileHooks.h"
#include <QByteArray>
#include <QUrl>

namespace korvane {

class AppDatabase;
class PreferenceService;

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

} // namespace korvane
