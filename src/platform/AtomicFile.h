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

} // namespace korvane::AtomicFile
