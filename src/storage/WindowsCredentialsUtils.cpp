#include "storage/WindowsCredentialsUtils.h"

#include "platform/Keyring.h"
#include "storage/LogHelper.h"

#include <QtDebug>

namespace korvane {

namespace {
const QString kService = QStringLiteral("Korvane Credentials");
}

std::optional<QString> WindowsCredentialsUtils::read(const QString& name)
{
    const auto result = Keyring::read(kService, name);
    if (result.status == Keyring::Status::Ok)
        return QString::fromUtf8(result.data);
    // No keyring at all means no older value can exist: that is "not found" too.
    const QString errorText = result.status == Keyring::Status::Unavailable && Keyring::available()
        ? QStringLiteral("1 ") + result.error
        : QString::number(kNotFound) + QStringLiteral(" Not found.");
    const QString line = QStringLiteral("Error (0): ") + errorText;
    LogHelper::writeInLog(line);
    qDebug().noquote() << line;
    return std::nullopt;
}

bool WindowsCredentialsUtils::remove(const QString& name)
{
    if (!Keyring::available())
        return false;
    return Keyring::remove(kService, name).ok();
}

} // namespace korvane
