#include "storage/JsonMapFile.h"

#include "platform/AtomicFile.h"
#include "storage/LogHelper.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QLockFile>
#include <QtDebug>
#include <cerrno>

namespace korvane {

namespace {
constexpr int kLockTimeoutMs = 10000;

Result<QJsonObject> parseObject(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return Error{QStringLiteral("Failed to parse JSON: ") + error.errorString(), JsonMapFile::Corrupt};
    if (!document.isObject())
        return Error{QStringLiteral("JSON is not an object."), JsonMapFile::Corrupt};
    return document.object();
}

class FileLock {
public:
    explicit FileLock(const QString& path) : m_lock(path + QStringLiteral(".lock"))
    {
        AtomicFile::makePrivateFolder(QFileInfo(path).absolutePath());
        m_locked = m_lock.tryLock(kLockTimeoutMs);
    }
    bool locked() const { return m_locked; }

    /// Why the lock was not taken: held by another process for too long, or a folder where no
    /// lock file can be made (read-only, full disk).
    Error failure(const QString& label) const
    {
        switch (m_lock.error()) {
        case QLockFile::PermissionError:
            return Error{label + QStringLiteral(" cannot be locked: its folder is not writable"), JsonMapFile::Io};
        case QLockFile::UnknownError:
            return Error{label + QStringLiteral(" cannot be locked: its lock file cannot be written"), JsonMapFile::Io};
        default:
            return Error{label + QStringLiteral(" is busy"), JsonMapFile::Busy};
        }
    }

private:
    QLockFile m_lock;
    bool m_locked = false;
};
} // namespace

JsonMapFile::Codec JsonMapFile::plainCodec()
{
    const auto identity = [](const QByteArray& bytes) -> Result<QByteArray> { return bytes; };
    return {identity, identity};
}

JsonMapFile::JsonMapFile(QString path, Codec codec, QString label, Options options)
    : m_path(std::move(path)), m_codec(std::move(codec)), m_label(std::move(label)), m_options(options)
{
}

bool JsonMapFile::exists() const { return QFile::exists(m_path); }

Result<QJsonObject> JsonMapFile::loadUnlocked() const
{
    Kept& kept = *m_kept;
    if (m_options.keepParsed && kept.stamp) {
        // One stat instead of a read and a parse while the file is the one the map came from.
        auto now = AtomicFile::stamp(m_path);
        if (now && *now == *kept.stamp)
            return kept.map;
    }
    kept.stamp.reset();
    auto contents = AtomicFile::readStamped(m_path, m_options.maxBytes);
    if (!contents) {
        // A file removed between the test and the read is an empty map, not an error.
        if (contents.error().code == ENOENT)
            return QJsonObject{};
        if (contents.error().code == EFBIG)
            return Error{contents.error().message, Corrupt};
        return Error{contents.error().message, Io};
    }
    auto text = m_codec.decode(contents->bytes);
    if (!text)
        return text.error();
    ++kept.parses;
    auto map = parseObject(*text);
    if (map && m_options.keepParsed) {
        kept.map = *map;
        kept.stamp = contents->stamp;
    }
    return map;
}

void JsonMapFile::keep(const QJsonObject& map) const
{
    if (!m_options.keepParsed)
        return;
    // Under the lock: the file on disk is the one just written.
    auto now = AtomicFile::stamp(m_path);
    m_kept->stamp = now ? std::optional(*now) : std::nullopt;
    m_kept->map = map;
}

Error JsonMapFile::setAside(const Error& why) const
{
    const QString aside = m_path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const bool moved = QFile::rename(m_path, aside);
    const QString line = m_label + QStringLiteral(" could not be read (") + why.message + QStringLiteral("); ")
        + (moved ? QStringLiteral("moved aside to ") + aside : QStringLiteral("could not move it aside"))
        + QStringLiteral("; starting from an empty store.");
    qWarning().noquote() << line;
    LogHelper::writeInLog(line);
    return Error{why.message, Corrupt};
}

Result<QJsonObject> JsonMapFile::load() const
{
    auto map = loadUnlocked();
    if (map || map.error().code != Corrupt)
        return map;
    // Look again under the lock before setting the file aside: a writer may have just replaced it.
    FileLock lock(m_path);
    if (!lock.locked())
        return lock.failure(m_label);
    map = loadUnlocked();
    if (map || map.error().code != Corrupt)
        return map;
    return setAside(map.error());
}

Result<void> JsonMapFile::update(const std::function<bool(QJsonObject&)>& change) const
{
    FileLock lock(m_path);
    if (!lock.locked())
        return lock.failure(m_label);
    auto map = loadUnlocked();
    if (!map) {
        if (map.error().code == Corrupt)
            return setAside(map.error());
        return map.error();
    }
    QJsonObject object = std::move(map).value();
    if (!change(object))
        return Result<void>::success();
    auto bytes = m_codec.encode(QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!bytes)
        return bytes.error();
    auto written = AtomicFile::write(m_path, *bytes);
    if (!written)
        return Error{written.error().message, Io};
    keep(object);
    return Result<void>::success();
}

} // namespace korvane
