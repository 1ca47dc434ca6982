#include "services/files/BackgroundUtils.h"

#include "core/AppPaths.h"
#include "platform/AtomicFile.h"
#include "storage/AppDatabase.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"
#include "services/files/FileSupport.h"
#include "services/files/SafeFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace korvane {

using namespace fileSupport;

BackgroundUtils::BackgroundUtils(const PreferenceService& preferences, const AppDatabase& database, FileHooks hooks)
    : m_preferences(preferences), m_database(database), m_hooks(std::move(hooks))
{
}

std::optional<QUrl> BackgroundUtils::getBaseUrl() const
{
    auto space = m_database.getBusinessApplication();
    if (!space.ok() || !*space || !(*space)->url)
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(*(*space)->url);
    url.setPath(QStringLiteral("/api"));
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

QCoro::Task<Result<std::optional<QString>>> BackgroundUtils::save(QString destination, QByteArray bytes, bool ask) const
{
    const FileHooks hooks = m_hooks;
    if (QFileInfo::exists(destination) && ask) {
        bool replace = false;
        if (hooks.confirmOverwrite)
            replace = co_await hooks.confirmOverwrite();
        if (!replace)
            co_return std::optional<QString>();
    }
    // Written first; only then is the user told it is there.
    auto written = AtomicFile::write(destination, bytes);
    if (!written.ok() || !QFileInfo::exists(destination)) {
        notice(hooks, DownloadNotice::Error);
        if (!written.ok())
            co_return written.error();
        co_return Error{QStringLiteral("Cannot write ") + destination};
    }
    notice(hooks, DownloadNotice::Success);
    co_return std::optional<QString>(destination);
}

QCoro::Task<Result<std::optional<QString>>> BackgroundUtils::downloadFile(QString fileName, QByteArray bytes,
                                                                        bool forceOverride) const
{
    notice(m_hooks, DownloadNotice::Started);
    const bool personal = isPersonal(m_preferences);
    const QString folder = personal ? AppPaths::join(downloads(), QStringLiteral("Korvane/Downloads"))
                                    : AppPaths::join(downloads(), QStringLiteral("Korvane"));
    const auto destination = SafeFileName::inFolder(folder, fileName);
    if (!destination) {
        notice(m_hooks, DownloadNotice::Error);
        co_return Error{QStringLiteral("Not a file name: \"%1\"").arg(fileName)};
    }
    co_return co_await save(*destination, bytes, !(personal && forceOverride));
}

QCoro::Task<Result<std::optional<QString>>> BackgroundUtils::downloadAttachment(QString vaultId, QString entryId,
                                                                              QString attachmentId, QString fileName) const
{
    const BackgroundUtils self = *this;
    // The last part of the attachment's file name, as one plain name.
    const QString last = fileName.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    notice(self.m_hooks, DownloadNotice::Started);
    const auto destination = SafeFileName::inFolder(AppPaths::join(downloads(), QStringLiteral("Korvane")), last);
    if (!destination || !self.m_hooks.fetchAttachment) {
        notice(self.m_hooks, DownloadNotice::Error);
        co_return Error{QStringLiteral("Not a file name: \"%1\"").arg(fileName)};
    }
    const std::optional<QByteArray> bytes = co_await self.m_hooks.fetchAttachment(vaultId, entryId, attachmentId);
    if (!bytes || bytes->isEmpty()) {
        notice(self.m_hooks, DownloadNotice::Error);
        co_return Error{QStringLiteral("Error downloading file")};
    }
    co_return co_await self.save(*destination, *bytes, true);
}

// ---- FileHelper -------------------------------------------------------------------------------

} // namespace korvane
