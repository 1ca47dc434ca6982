#include "storage/WindowsCredentialsUtils.h"

#include "platform/Keyring.h"
#include "storage/LogHelper.h"

#include <QHash>
#include <QtDebug>

namespace korvane {

namespace {
const QString kService = QStringLiteral("Korvane Credentials");

struct Credentials {
    QHash<QString, QString> values;
    QString keyringError; // why the keyring could not be read, when it could not
};

Credentials& credentials()
{
    static Credentials found;
    return found;
}

QCoro::Task<void> removeFromKeyring(QString name)
{
    const auto removed = co_await Keyring::remove(kService, name);
    if (!removed)
        LogHelper::writeInLog(QStringLiteral("An older credential could not be deleted from the keyring: ") + removed.error().message);
}
} // namespace

QCoro::Task<void> WindowsCredentialsUtils::load(QStringList names)
{
    if (!Keyring::available())
        co_return;
    for (const QString& name : names) {
        const Keyring::ReadResult result = co_await Keyring::read(kService, name);
        if (result.status == Keyring::Status::Ok) {
            credentials().values.insert(name, QString::fromUtf8(result.data));
        } else if (result.status == Keyring::Status::Unavailable) {
            credentials().keyringError = result.error;
            co_return;
        }
    }
}

std::optional<QString> WindowsCredentialsUtils::read(const QString& name)
{
    if (auto it = credentials().values.constFind(name); it != credentials().values.cend())
        return *it;
    // No keyring at all means no older value can exist: that is "not found" too.
    const QString errorText = !credentials().keyringError.isEmpty() && Keyring::available()
        ? QStringLiteral("1 ") + credentials().keyringError
        : QString::number(kNotFound) + QStringLiteral(" Not found.");
    const QString line = QStringLiteral("Error (0): ") + errorText;
    LogHelper::writeInLog(line);
    qDebug().noquote() << line;
    return std::nullopt;
}

bool WindowsCredentialsUtils::remove(const QString& name)
{
    if (!credentials().values.remove(name))
        return false;
    removeFromKeyring(name);
    return true;
}

void WindowsCredentialsUtils::forget() { credentials() = Credentials{}; }

} // namespace korvane
