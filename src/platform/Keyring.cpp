#include "platform/Keyring.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>
#include <sys/stat.h>

namespace korvane::Keyring {

namespace {
const QString kNoKeyring = QStringLiteral("No keyring is available");
const QString kNoAnswer = QStringLiteral("The keyring did not answer");

// Starts the job and waits for its end or the time-out, whichever comes first. The wait is
// set up before the job starts, so an answer cannot slip past it. The caller deletes a job that
// ended; one that did not deletes itself when it does.
QCoro::Task<bool> run(QKeychain::Job* job, std::chrono::milliseconds timeout)
{
    job->setAutoDelete(false);
    QPointer<QKeychain::Job> guard(job);
    auto finished = qCoro(job, &QKeychain::Job::finished, timeout);
    job->start();
    const auto ended = co_await std::move(finished);
    if (ended)
        co_return true;
    if (guard)
        QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
    co_return false;
}

// The outcome of a write or removal job that ended; "not found" counts as done where a missing
// entry is what the caller wanted. The job is let go.
Result<void> outcomeOf(QKeychain::Job* job, bool notFoundIsDone)
{
    const QKeychain::Error error = job->error();
    const QString why = job->errorString();
    job->deleteLater();
    if (error == QKeychain::NoError || (notFoundIsDone && error == QKeychain::EntryNotFound))
        return Result<void>::success();
    return Error{why, int(error)};
}

// A D-Bus address value: bytes outside the few that may stand for themselves are written %XX.
QByteArray busAddressValue(const QByteArray& bytes)
{
    QByteArray out;
    for (const char c : bytes) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '/' || c == '.' || c == '\\' || c == '*';
        if (plain)
            out += c;
        else
            out += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
    }
    return out;
}
} // namespace

bool available()
{
    if (qEnvironmentVariableIsSet("KORVANE_NO_KEYRING"))
        return false;
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // Sessions started by systemd often leave the variable unset: the bus is the socket "bus"
    // in the runtime folder. Naming it in the variable lets every D-Bus user of the process
    // (the keyring library among them) find it the same way.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    const QString bus = QDir(runtime).absoluteFilePath(QStringLiteral("bus"));
    struct stat st {};
    if (::stat(QFile::encodeName(bus).constData(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + busAddressValue(QFile::encodeName(bus)));
    return true;
}

QCoro::Task<ReadResult> read(QString service, QString key, std::chrono::milliseconds timeout)
{
    if (!available())
        co_return ReadResult{Status::Unavailable, {}, kNoKeyring};
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    const bool ended = co_await run(job, timeout);
    if (!ended)
        co_return ReadResult{Status::Unavailable, {}, kNoAnswer};
    ReadResult result;
    switch (job->error()) {
    case QKeychain::NoError: result = {Status::Ok, job->binaryData(), {}}; break;
    case QKeychain::EntryNotFound: result = {Status::NotFound, {}, job->errorString()}; break;
    default: result = {Status::Unavailable, {}, job->errorString()}; break;
    }
    job->deleteLater();
    co_return result;
}

QCoro::Task<Result<void>> write(QString service, QString key, QByteArray data, std::chrono::milliseconds timeout)
{
    if (!available())
        co_return Error{kNoKeyring};
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setBinaryData(data);
    const bool ended = co_await run(job, timeout);
    if (!ended)
        co_return Error{kNoAnswer};
    co_return outcomeOf(job, false);
}

QCoro::Task<Result<void>> remove(QString service, QString key, std::chrono::milliseconds timeout)
{
    if (!available())
        co_return Error{kNoKeyring};
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    const bool ended = co_await run(job, timeout);
    if (!ended)
        co_return Error{kNoAnswer};
    co_return outcomeOf(job, true);
}

} // namespace korvane::Keyring
