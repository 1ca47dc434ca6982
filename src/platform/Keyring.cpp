#include "platform/Keyring.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace korvane::Keyring {

namespace {
constexpr int kTimeoutMs = 5000;

// Runs a keychain job to completion on a local loop; false when it did not finish in time.
bool runJob(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    return finished;
}
} // namespace

bool available()
{
    if (qEnvironmentVariableIsSet("KORVANE_NO_KEYRING"))
        return false;
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

ReadResult read(const QString& service, const QString& key)
{
    if (!available())
        return {Status::Unavailable, {}, QStringLiteral("No keyring is available")};
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    if (!runJob(job))
        return {Status::Unavailable, {}, QStringLiteral("The keyring did not answer")};
    switch (job.error()) {
    case QKeychain::NoError: return {Status::Ok, job.binaryData(), {}};
    case QKeychain::EntryNotFound: return {Status::NotFound, {}, job.errorString()};
    default: return {Status::Unavailable, {}, job.errorString()};
    }
}

Result<void> write(const QString& service, const QString& key, const QByteArray& data)
{
    if (!available())
        return Error{QStringLiteral("No keyring is available")};
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setBinaryData(data);
    if (!runJob(job))
        return Error{QStringLiteral("The keyring did not answer")};
    if (job.error() != QKeychain::NoError)
        return Error{job.errorString(), int(job.error())};
    return Result<void>::success();
}

Result<void> remove(const QString& service, const QString& key)
{
    if (!available())
        return Error{QStringLiteral("No keyring is available")};
    QKeychain::DeletePasswordJob job(service);
    job.setKey(key);
    if (!runJob(job))
        return Error{QStringLiteral("The keyring did not answer")};
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        return Error{job.errorString(), int(job.error())};
    return Result<void>::success();
}

} // namespace korvane::Keyring
