#include "services/AvatarPictures.h"

#include "core/AppPaths.h"
#include "net/HttpTransport.h"
#include "platform/AtomicFile.h"
#include "storage/AppEnv.h"
#include "storage/LogHelper.h"

#include <QCoroSignal>
#include <QCryptographicHash>
#include <QImage>
#include <QPointer>

namespace korvane {

namespace {
// Pictures kept in memory; past this the memory copy starts again (the disk keeps them all).
constexpr int kMemoryPictures = 256;

bool isPicture(const QByteArray& bytes)
{
    return !bytes.isEmpty() && bytes.size() <= AvatarPictures::kMaxPictureBytes && !QImage::fromData(bytes).isNull();
}
} // namespace

AvatarPictures::AvatarPictures(HttpTransport& transport, const AppEnv& env, QString cacheFolder, QObject* parent)
    : QObject(parent), m_transport(transport), m_env(env), m_folder(std::move(cacheFolder))
{
}

AvatarPictures::~AvatarPictures() = default;

std::optional<QUrl> AvatarPictures::addressFor(const QString& host, const QString& email)
{
    if (host.trimmed().isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host.trimmed(), QUrl::StrictMode);
    // A host setting holding a path, user or query is not a host.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QByteArray digest = QCryptographicHash::hash(email.toUtf8(), QCryptographicHash::Md5).toHex();
    url.setPath(QStringLiteral("/avatar/") + QString::fromLatin1(digest));
    url.setQuery(QStringLiteral("d=404"));
    return url;
}

std::optional<QUrl> AvatarPictures::addressFor(const QString& email) const
{
    return addressFor(m_env.value(QString::fromLatin1(kHostSetting)), email);
}

std::optional<QUrl> AvatarPictures::serverAddress(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return std::nullopt;
    return url;
}

QString AvatarPictures::cacheFile(const QUrl& address) const
{
    const QByteArray name = QCryptographicHash::hash(address.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256).toHex();
    return AppPaths::join(m_folder, QString::fromLatin1(name) + QStringLiteral(".img"));
}

std::optional<QByteArray> AvatarPictures::cached(const QUrl& address)
{
    if (const auto it = m_memory.constFind(address); it != m_memory.constEnd())
        return *it;
    const auto bytes = AtomicFile::read(cacheFile(address));
    if (!bytes || !isPicture(*bytes))
        return std::nullopt;
    if (m_memory.size() >= kMemoryPictures)
        m_memory.clear();
    m_memory.insert(address, *bytes);
    return *bytes;
}

void AvatarPictures::request(const QUrl& address)
{
    if (cached(address)) {
        Q_EMIT pictureReady(address, true);
        return;
    }
    if (m_missing.contains(address)) {
        Q_EMIT pictureReady(address, false);
        return;
    }
    if (m_inFlight.contains(address))
        return;
    m_inFlight.insert(address);
    fetch(address);
}

QCoro::Task<std::optional<QByteArray>> AvatarPictures::picture(QUrl address)
{
    if (auto bytes = cached(address))
        co_return bytes;
    if (m_missing.contains(address))
        co_return std::nullopt;
    request(address);
    while (m_inFlight.contains(address))
        co_await qCoro(this, &AvatarPictures::pictureReady);
    co_return cached(address);
}

QCoro::Task<void> AvatarPictures::fetch(QUrl address)
{
    HttpRequest request{QByteArrayLiteral("GET"), address, {}, std::nullopt};
    // Nobody awaits this fetch: the service may be gone (the run ending) when the answer comes.
    const QPointer<AvatarPictures> self(this);
    const auto answer = co_await m_transport.send(std::move(request), deadline);
    if (!self)
        co_return;
    m_inFlight.remove(address);
    bool found = false;
    if (!answer) {
        LogHelper::writeInLog(QStringLiteral("An avatar picture could not be fetched: ") + answer.error().message);
    } else if (answer->status == 404) {
        // The service has no picture for this address: not asked again during this run.
        m_missing.insert(address);
    } else if (answer->status != 200 || !isPicture(answer->body)) {
        LogHelper::writeInLog(QStringLiteral("An avatar picture request gave status %1 without a picture").arg(answer->status));
    } else {
        found = true;
        if (m_memory.size() >= kMemoryPictures)
            m_memory.clear();
        m_memory.insert(address, answer->body);
        if (const auto written = AtomicFile::write(cacheFile(address), answer->body); !written)
            LogHelper::writeInLog(QStringLiteral("An avatar picture could not be cached: ") + written.error().message);
    }
    Q_EMIT pictureReady(address, found);
}

} // namespace korvane
