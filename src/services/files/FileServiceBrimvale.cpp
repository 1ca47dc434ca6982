#include "services/files/FileServiceBrimvale.h"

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

} // namespace korvane
