#include "services/files/Files.h"

#include "core/AppPaths.h"
#include "platform/AtomicFile.h"
#include "storage/AppDatabase.h"
#include "storage/LogHelper.h"
#include "storage/PreferenceService.h"
#include "services/files/SafeFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace korvane {

namespace {

QString downloads() { return AppPaths::downloads(); }
// The program's temporary files: "Temp" in the downloads folder.
QString downloadsTemp() { return AppPaths::join(downloads(), QStringLiteral("Temp")); }

bool isPersonal(const PreferenceService& preferences) { return preferences.getValueBool(QStringLiteral("isPersonal")); }

// "<host>.<user id>" of the Personal space, as one plain folder name.
std::optional<QString> personalFolder(const FileHooks& hooks)
{
    if (!hooks.personalFolderParts)
        return std::nullopt;
    const auto parts = hooks.personalFolderParts();
    if (!parts)
        return std::nullopt;
    return SafeFileName::reduce(parts->first + QLatin1Char('.') + parts->second);
}

// A cell that a spreadsheet would run as a formula is prefixed with "'".
QString neutralised(const QString& cell)
{
    static const QString starters = QStringLiteral("=+-@\t\r");
    if (!cell.isEmpty() && starters.contains(cell.front()))
        return QLatin1Char('\'') + cell;
    return cell;
}

QString csvField(const QString& cell)
{
    QString text = neutralised(cell);
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool insideDownloads(const QString& path)
{
    const QString root = QDir::cleanPath(QFileInfo(downloads()).absoluteFilePath()) + QLatin1Char('/');
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return target.startsWith(root);
}

QString withoutDiacritics(const QString& text)
{
    QString bare;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            bare.append(c);
    return bare;
}

void notice(const FileHooks& hooks, DownloadNotice kind)
{
    if (hooks.showNotice)
        hooks.showNotice(kind);
}

} // namespace

// ---- FileServiceBrimvale -------------------------------------------------------------------

FileServiceBrimvale::FileServiceBrimvale(const PreferenceService& preferences, const AppDatabase& database, FileHooks hooks)
    : m_preferences(preferences), m_database(database), m_hooks(std::move(hooks))
{
}

QString FileServiceBrimvale::getApplicationDirectory(bool isDownload)
{
    return isDownload ? downloads() : AppPaths::temporary();
}

void FileServiceBrimvale::openFile(const std::optional<QString>& path) const
{
    if (!path) {
        if (m_hooks.showErrorDialog)
            m_hooks.showErrorDialog(QStringLiteral("lblError"), QStringLiteral("File is not valid to open"));
        return;
    }
    const bool opened = m_hooks.openWithSystem && m_hooks.openWithSystem(QUrl::fromLocalFile(*path));
    if (!opened && m_hooks.showErrorDialog)
        m_hooks.showErrorDialog(QStringLiteral("lblError"), QStringLiteral("File cannot be opened"));
}

Result<QString> FileServiceBrimvale::temporaryFilesFolder()
{
    const QString folder = downloadsTemp();
    if (QFileInfo::exists(folder))
        return folder;
    if (!QDir().mkpath(folder))
        return Error{QStringLiteral("Cannot create ") + folder};
    const QString marker = AppPaths::join(folder, kTempMarker);
    QFile file(marker);
    if (!file.open(QIODevice::WriteOnly))
        return Error{QStringLiteral("Cannot create ") + marker};
    return folder;
}

bool FileServiceBrimvale::deleteDirectory()
{
    QDir temp(downloadsTemp());
    if (!temp.exists())
        return true;
    // The downloads folder belongs to the user: a "Temp" there without our marker is theirs.
    if (!QFileInfo(temp.filePath(kTempMarker)).isFile()) {
        LogHelper::writeInLog(QStringLiteral("The downloads folder's Temp folder was not made by Korvane; it is kept."));
        return true;
    }
    return temp.removeRecursively();
}

QByteArray FileServiceBrimvale::csvText(const QList<QStringList>& rows, const QStringList& headers)
{
    QString text;
    const auto line = [&text](const QStringList& cells) {
        QStringList fields;
        for (const QString& cell : cells)
            fields.append(csvField(cell));
        text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    };
    line(headers);
    for (const QStringList& row : rows)
        line(row);
    return text.toUtf8();
}

Result<QString> FileServiceBrimvale::downloadCsv(const QString& name, const QList<QStringList>& rows,
                                                 const QStringList& headers) const
{
    // The Personal space's folder when there is one; any other source exports as well.
    const QString owner = personalFolder(m_hooks).value_or(QStringLiteral("Korvane"));
    const QString folder = AppPaths::join(AppPaths::join(AppPaths::temporary(), owner), QStringLiteral("Downloads"));
    const auto path = SafeFileName::inFolder(folder, name + QStringLiteral(".csv"));
    if (!path)
        return Error{QStringLiteral("Not a file name: \"%1\"").arg(name)};
    auto written = AtomicFile::write(*path, csvText(rows, headers));
    if (!written.ok())
        return written.error();
    if (m_hooks.showMessage)
        m_hooks.showMessage(QStringLiteral("FileDownloadedSuccessfullyX"), QFileInfo(*path).fileName(), 3000);
    return *path;
}

std::optional<QString> FileServiceBrimvale::downloadListFolder(const std::optional<records::BusinessApplication>& app) const
{
    if (!app && isPersonal(m_preferences)) {
        const auto owner = personalFolder(m_hooks);
        if (!owner)
            return std::nullopt;
        return AppPaths::join(AppPaths::join(downloads(), *owner), QStringLiteral("Downloads"));
    }
    std::optional<records::BusinessApplication> space = app;
    if (!space) {
        auto current = m_database.getBusinessApplication();
        if (!current.ok() || !*current)
            return std::nullopt;
        space = **current;
    }
    const auto userFolder = SafeFileName::reduce(space->userId.value_or(QString()));
    if (!userFolder)
        return std::nullopt;
    return AppPaths::join(downloads(), *userFolder);
}

QFileInfoList FileServiceBrimvale::getDownloadFiles(const std::optional<records::BusinessApplication>& app) const
{
    const auto folder = downloadListFolder(app);
    if (!folder)
        return {};
    QDir().mkpath(*folder);
    QFileInfoList items = getDownloadDirectoryFiles(*folder);
    const bool business = app || !isPersonal(m_preferences);
    if (business)
        items.removeIf([](const QFileInfo& item) { return item.fileName().contains(QLatin1String("-autofill")); });
    return items;
}

QFileInfoList FileServiceBrimvale::getDownloadDirectoryFiles(const QString& folder)
{
    QDir dir(folder);
    dir.mkpath(QStringLiteral("."));
    return dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

bool FileServiceBrimvale::deleteDownloadDirectoryFile(const QString& path)
{
    if (!insideDownloads(path))
        return false;
    const QFileInfo info(path);
    if (info.isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    return !QFileInfo::exists(path);
}

bool FileServiceBrimvale::renameDownloadDirectoryFile(const QString& path, const QString& newName) const
{
    const auto folder = downloadListFolder();
    const QFileInfo old(path);
    if (!folder || !old.exists())
        return false;
    auto plain = SafeFileName::reduce(newName);
    if (!plain)
        return false;
    if (QFileInfo(*plain).suffix().isEmpty() && !old.suffix().isEmpty())
        *plain += QLatin1Char('.') + old.suffix();
    const auto target = SafeFileName::inFolder(*folder, *plain);
    if (!target || QFileInfo::exists(*target))
        return false;
    return QFile::rename(path, *target) && QFileInfo::exists(*target);
}

// ---- BackgroundUtils --------------------------------------------------------------------------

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

namespace AutofillFiles {

Result<QString> writePersonal(const QString& spaceId, const QByteArray& json)
{
    const auto path = SafeFileName::inFolder(AppPaths::join(AppPaths::documents(), QStringLiteral("personal-autofill")), spaceId);
    if (!path)
        return Error{QStringLiteral("Not a space id: \"%1\"").arg(spaceId)};
    AtomicFile::makePrivateFolder(QFileInfo(*path).absolutePath());
    QFile::setPermissions(QFileInfo(*path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto written = AtomicFile::write(*path, json, AtomicFile::kPrivateMode);
    if (!written.ok())
        return written.error();
    return *path;
}

Result<QString> writeVault(bool isPelm, const QString& spaceId, const QString& vaultId, const QByteArray& json)
{
    const QString root = AppPaths::join(AppPaths::documents(), isPelm ? QStringLiteral("pelm-autofill") : QStringLiteral("business-autofill"));
    const auto folder = SafeFileName::inFolder(root, spaceId);
    const auto path = folder ? SafeFileName::inFolder(*folder, vaultId) : std::nullopt;
    if (!path)
        return Error{QStringLiteral("Not a space or vault id: \"%1\", \"%2\"").arg(spaceId, vaultId)};
    // The extension's folders stay the user's alone, also when they existed before.
    AtomicFile::makePrivateFolder(*folder);
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(*folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto written = AtomicFile::write(*path, json, AtomicFile::kPrivateMode);
    if (!written.ok())
        return written.error();
    return *path;
}

} // namespace AutofillFiles

} // namespace korvane
