#include "core/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace korvane::AppPaths {

namespace {
QString ensured(QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    QDir().mkpath(path);
    return path;
}
} // namespace

QString applicationSupport() { return ensured(QStandardPaths::AppDataLocation); }
QString cache() { return ensured(QStandardPaths::CacheLocation); }
QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
QString temporary() { return QStandardPaths::writableLocation(QStandardPaths::TempLocation); }
QString downloads() { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); }

QString join(const QString& folder, const QString& name)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + name);
}

} // namespace korvane::AppPaths
