#include "services/files/FileHelper.h"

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

const QHash<records::DocumentConnectionType, QStringList>& FileHelper::fileTypes()
{
    using D = records::DocumentConnectionType;
    static const QHash<D, QStringList> table = {
        {D::Certificate, {"pfx", "crt", "cer", "p12"}},
        {D::Email, {"msg"}},
        {D::Html, {"html", "htm", "shtml", "shtm", "xhtml"}},
        {D::Image, {"png", "bmp", "jpg", "gif"}},
        {D::Excel, {"xlsx", "xls"}},
        {D::OneNote, {"one"}},
        {D::PowerPoint, {"pptx", "ppt"}},
        {D::Visio, {"vsd", "vsdx", "vsdm"}},
        {D::Word, {"doc", "docx"}},
        {D::PDF, {"pdf"}},
        {D::PhoneBook, {"rpb"}},
        {D::Text, {"txt"}},
        {D::Video, {"mpeg", "avi", "mp4"}},
        {D::DataSourceConfiguration, {"rdd"}},
        {D::Default, {}},
    };
    return table;
}

FileHelper::FileHelper(const AppDatabase& database, FileHooks hooks, Clock clock)
    : m_database(database), m_hooks(std::move(hooks)), m_clock(std::move(clock))
{
}

QCoro::Task<bool> FileHelper::fileUpload(std::optional<QString> filePath, QString vaultId, QString entryId, bool isPrivate,
                                         std::optional<QString> attachmentId,
                                         std::function<QCoro::Task<bool>(AttachmentUpload)> create) const
{
    if (!filePath || !create)
        co_return false;
    const QFileInfo file(*filePath);
    AttachmentUpload upload;
    upload.vaultId = vaultId;
    upload.entryId = entryId;
    upload.filePath = *filePath;
    upload.name = withoutDiacritics(file.fileName());
    upload.mimeType = QMimeDatabase().mimeTypeForFile(*filePath).name();
    upload.fileSize = file.size();
    upload.itemId = attachmentId.value_or(entryId);
    upload.isPrivate = isPrivate;
    upload.isHandbook = attachmentId.has_value();
    auto context = m_database.getSelectedApplicationContext();
    if (context.ok() && *context)
        upload.userId = (*context)->userID;
    upload.createdMicros = m_clock.nowMicros();
    co_return co_await create(upload);
}

QCoro::Task<std::optional<bool>> FileHelper::showFilePickerSelector(std::function<QCoro::Task<bool>(QString)> callback) const
{
    const FileHooks hooks = m_hooks;
    if (hooks.setSkipLocked)
        hooks.setSkipLocked(true);
    std::optional<QString> picked;
    if (hooks.pickFile)
        picked = co_await hooks.pickFile();
    if (!picked) {
        if (hooks.setSkipLocked)
            hooks.setSkipLocked(false);
        co_return std::optional<bool>();
    }
    const bool result = co_await callback(*picked);
    if (hooks.setSkipLocked)
        hooks.setSkipLocked(false);
    co_return std::optional<bool>(result);
}

bool FileHelper::deleteAutofillFiles(const QString& id, bool isPersonal, bool isPelm)
{
    const QString documents = AppPaths::documents();
    if (isPersonal) {
        if (const auto path = SafeFileName::inFolder(AppPaths::join(documents, QStringLiteral("personal-autofill")), id))
            QFile::remove(*path);
    } else {
        const QString root = AppPaths::join(documents, isPelm ? QStringLiteral("pelm-autofill") : QStringLiteral("business-autofill"));
        if (const auto path = SafeFileName::inFolder(root, id))
            QDir(*path).removeRecursively();
    }
    return false;
}

bool FileHelper::isVideo(const QString& fileName)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() && type.name().section(QLatin1Char('/'), 0, 0) == QLatin1String("video");
}

bool FileHelper::isImage(const QString& fileName)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() && type.name().section(QLatin1Char('/'), 0, 0) == QLatin1String("image");
}

bool FileHelper::fileExistInDocuments(const QString& name)
{
    const auto path = SafeFileName::inFolder(AppPaths::documents(), name);
    return path && QFileInfo(*path).isFile();
}

// ---- autofill files -----------------------------------------------------------------------------

} // namespace korvane
