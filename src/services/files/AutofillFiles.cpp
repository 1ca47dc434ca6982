#include "services/files/AutofillFiles.h"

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

namespace AutofillFiles {

Result<QString> writePersonal(const QString& spaceId, const QByteArray& json)
{
    const auto path = SafeFileName::inFolder(AppPaths::join(AppPaths::documents(), QStringLiteral("personal-autofill")), spaceId);
    if (!path)
        return Error{QStringLiteral("Not a space id: \"%1\"").arg(spaceId)};
    AtomicFile::makePrivateFolder(QFileInfo(*path).absolutePath());
    QFile::setPermissions(QFileInfo(*path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto written = AtomicFile::write(*path, json, AtomicFile::kPrivateMode);
    if (!written.ok())
        return written.error();
    return *path;
}

Result<QString> writeVault(bool isPelm, const QString& spaceId, const QString& vaultId, const QByteArray& json)
{
    const QString root = AppPaths::join(AppPaths::documents(), isPelm ? QStringLiteral("pelm-autofill") : QStringLiteral("business-autofill"));
    const auto folder = SafeFileName::inFolder(root, spaceId);
    const auto path = folder ? SafeFileName::inFolder(*folder, vaultId) : std::nullopt;
    if (!path)
        return Error{QStringLiteral("Not a space or vault id: \"%1\", \"%2\"").arg(spaceId, vaultId)};
    // The extension's folders stay the user's alone, also when they existed before.
    AtomicFile::makePrivateFolder(*folder);
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(*folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto written = AtomicFile::write(*path, json, AtomicFile::kPrivateMode);
    if (!written.ok())
        return written.error();
    return *path;
}

} // namespace AutofillFiles

} // namespace korvane
