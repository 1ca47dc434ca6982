#pragma once
// The per-user folder for the program's sockets and lock files: $XDG_RUNTIME_DIR/korvane, or a
// folder under the temporary folder when the session has no runtime folder. It belongs to this
// user and nobody else may enter it (0700), so a socket inside it is reachable by this user only.
#include "core/Result.h"

#include <QString>
#include <QStringList>

namespace korvane::RuntimeFolder {

/// The folder, created when missing. Fails when it exists but belongs to another user or is not
/// a folder; a folder of ours with looser rights is tightened to 0700.
Result<QString> path();

/// Makes `path` a private folder of this user (see above).
Result<QString> ensurePrivate(const QString& path);

/// The running instance's lock and socket are "<name>.lock" and "<name>.sock".
inline QString instanceName() { return QStringLiteral("instance"); }
/// The socket a main window's process listens on for its tray window: "window-<pid>.sock".
QString windowSocketName(qint64 pid);

/// Removes the files of runs that ended without removing them, and nothing else: only the names
/// above, only this user's, a socket only when connecting to it is refused (nobody listens), a
/// lock file only when the process it names is gone and nobody holds it. Answers the names it
/// removed.
QStringList removeStale(const QString& folder);

} // namespace korvane::RuntimeFolder
