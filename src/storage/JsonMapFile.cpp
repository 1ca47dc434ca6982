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

JsonMapFile::JsonMapFile(QString path, Codec codec, QString label)
    : m_path(std::move(path)), m_codec(std::move(codec)), m_label(std::move(label))
{
}

bool JsonMapFile::exists() const { return QFile::exists(m_path); }

Result<QJsonObject> JsonMapFile::loadUnlocked() const
{
    auto bytes = AtomicFile::read(m_path);
    if (!bytes) {
        // A file removed between the test and the read is an empty map, not an error.
        if (bytes.error().code == ENOENT)
            return QJsonObject{};
        return Error{bytes.error().message, Io};
    }
    auto text = m_codec.decode(*bytes);
    if (!text)
        return text.error();
    return parseObject(*text);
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
        return Error{m_label + QStringLiteral(" is busy"), Busy};
    map = loadUnlocked();
    if (map || map.error().code != Corrupt)
        return map;
    return setAside(map.error());
}

Result<void> JsonMapFile::update(const std::function<bool(QJsonObject&)>& change) const
{
    FileLock lock(m_path);
    if (!lock.locked())
        return Error{m_label + QStringLiteral(" is busy"), Busy};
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
    return Result<void>::success();
}

} // namespace korvane
