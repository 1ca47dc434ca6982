#pragma once
// The per-user folder for the program's sockets and lock files: $XDG_RUNTIME_DIR/korvane, or a
// folder under the temporary folder when the session has no runtime folder. It belongs to this
// user and nobody else may enter it (0700), so a socket inside it is reachable by this user only.
#include "core/Result.h"

#include <QString>

namespace korvane::RuntimeFolder {

/// The folder, created when missing. Fails when it exists but belongs to another user or is not
/// a folder; a folder of ours with looser rights is tightened to 0700.
Result<QString> path();

/// Makes `path` a private folder of this user (see above).
Result<QString> ensurePrivate(const QString& path);

} // namespace korvane::RuntimeFolder
