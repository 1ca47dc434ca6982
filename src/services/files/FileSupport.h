#pragma once
// The small rules the file services share: the program's folders, the CSV cell rules and the
// notices.
#include "services/files/FileHooks.h"

#include <QString>
#include <optional>

namespace korvane {

class PreferenceService;

namespace fileSupport {

QString downloads();
/// The program's temporary files: "Temp" in the downloads folder.
QString downloadsTemp();
bool isPersonal(const PreferenceService& preferences);
/// "<host>.<user id>" of the Personal space, as one plain folder name.
std::optional<QString> personalFolder(const FileHooks& hooks);
/// A cell that a spreadsheet would run as a formula is prefixed with "'".
QString neutralised(const QString& cell);
QString csvField(const QString& cell);
bool insideDownloads(const QString& path);
QString withoutDiacritics(const QString& text);
void notice(const FileHooks& hooks, DownloadNotice kind);

} // namespace fileSupport
} // namespace korvane
