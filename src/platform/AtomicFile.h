#pragma once
// Files that must never be seen half-written, or by another user: written to a private
// temporary file beside the target, flushed to disk, then renamed over the target.
#include "core/Result.h"

#include <QByteArray>
#include <QString>

namespace korvane::AtomicFile {

/// Owner read/write only.
constexpr int kPrivateMode = 0600;

/// Replaces `path` with `bytes` atomically; the file gets `mode` (0600 by default) from the
/// moment it exists. Missing folders are created with 0700.
Result<void> write(const QString& path, const QByteArray& bytes, int mode = kPrivateMode);

/// Reads the whole file; an absent file is an error with code ENOENT.
Result<QByteArray> read(const QString& path);

/// Creates the folder and its missing parents with 0700.
bool makePrivateFolder(const QString& path);

/// Creates `path` empty with 0600 when it is missing (whatever the umask), or takes the group's
/// and others' rights away from the file that is there (as far as it may). False only when a
/// missing file could not be created.
bool makePrivateFile(const QString& path);

/// Takes the group's and others' rights away from `path` when it exists; an absent file is fine.
bool restrictToOwner(const QString& path);

} // namespace korvane::AtomicFile
