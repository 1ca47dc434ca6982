#pragma once
// The folders the program keeps its files in, all from QStandardPaths (the XDG folders on Linux).
#include <QString>

namespace korvane::AppPaths {

/// The application support folder ($XDG_DATA_HOME/Korvane): created when missing, and kept
/// readable by its owner only (0700) whether it was just made or found.
QString applicationSupport();
/// The cache folder ($XDG_CACHE_HOME/Korvane), made and kept the same way.
QString cache();
QString documents();
QString temporary();
QString downloads();

/// `folder` joined with `name`, cleaned.
QString join(const QString& folder, const QString& name);

} // namespace korvane::AppPaths
