#pragma once
// Files on the user's machine: the program's download folders, CSV exports and the download
// lists. Names that come from a server or another user become one safe file name inside the
// target folder; an existing file is never silently replaced.
#include "core/Result.h"
#include "records/local/Spaces.h"
#include "services/files/FileHooks.h"
#include <QFileInfoList>
#include <QStringList>

namespace korvane {

class AppDatabase;
class PreferenceService;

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

} // namespace korvane
