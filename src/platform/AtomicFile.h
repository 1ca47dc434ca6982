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
/// moment it exists. Missing folders are created with 0700. The temporary file is named
/// "<path>.tmp-<process id>-<16 hex digits>" and is gone when the call returns, whatever failed.
/// The new file's modification time is later, to the nanosecond, than that of the file it
/// replaces, so a reader that keeps what it parsed sees every replacement (see Stamp).
Result<void> write(const QString& path, const QByteArray& bytes, int mode = kPrivateMode);

/// What tells one version of a file from the next, without reading it.
struct Stamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const Stamp&) const = default;
};

/// The stamp of `path`; an absent file is an error with code ENOENT.
Result<Stamp> stamp(const QString& path);

struct Contents {
    QByteArray bytes;
    Stamp stamp; // of the file that was read
};

/// Reads the whole file; an absent file is an error with code ENOENT. A file larger than
/// `maxBytes` (when not negative) is not read: an error with code EFBIG.
Result<Contents> readStamped(const QString& path, qint64 maxBytes = -1);

/// Reads the whole file; an absent file is an error with code ENOENT.
Result<QByteArray> read(const QString& path);

/// Removes from `folder` (not its subfolders) the temporary files that write() left behind
/// when its process ended in the middle: only files of that naming, owned by this user, whose
/// process no longer exists. Answers how many were removed.
int removeStaleTemporaries(const QString& folder);

/// Creates the folder and its missing parents with 0700.
bool makePrivateFolder(const QString& path);

/// Creates `path` empty with 0600 when it is missing (whatever the umask), or takes the group's
/// and others' rights away from the file that is there (as far as it may). False only when a
/// missing file could not be created.
bool makePrivateFile(const QString& path);

/// Takes the group's and others' rights away from `path` when it exists; an absent file is fine.
bool restrictToOwner(const QString& path);

/// Test seam: stands in for fsync(2) on the temporary file (nullptr gives the system's back).
using SyncFunction = int (*)(int fd);
void setSyncFunction(SyncFunction sync);

} // namespace korvane::AtomicFile
