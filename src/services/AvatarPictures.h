#pragma once
// The pictures of the avatar views: a person's picture from the public avatar service (by the
// MD5 digest of an e-mail address) or a picture address a server gives for a user. Each address
// is fetched once and kept in a disk cache under the program's cache folder (one 0600 file per
// address, named by the SHA-256 of the address, so no address can name a path); later views read
// it from there. The service's host is a deployment setting, empty by default: then no e-mail
// picture is ever asked for. Views ask with request() and listen to pictureReady; callers that
// await use picture().
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <chrono>
#include <optional>

namespace korvane {

class AppEnv;
class HttpTransport;

class AvatarPictures : public QObject {
    Q_OBJECT
public:
    /// The deployment setting naming the avatar service's host ("host" or "host:port").
    static constexpr const char* kHostSetting = "AVATAR_SERVICE_HOST";
    /// A picture larger than this is not a picture of an avatar.
    static constexpr qint64 kMaxPictureBytes = 1 << 20;

    AvatarPictures(HttpTransport& transport, const AppEnv& env, QString cacheFolder, QObject* parent = nullptr);
    ~AvatarPictures() override;

    /// The picture address of an e-mail text: https, the host, "/avatar/" and the lower-case MD5
    /// of the text's UTF-8 bytes (neither trimmed nor lower-cased), query "d=404". None when the
    /// host is empty or not a host.
    static std::optional<QUrl> addressFor(const QString& host, const QString& email);
    /// The same with the run's host setting.
    std::optional<QUrl> addressFor(const QString& email) const;
    /// An address a server gave (http or https with a host); none for anything else.
    static std::optional<QUrl> serverAddress(const QString& text);

    /// The picture when it is in the cache (memory or disk), without asking the network.
    std::optional<QByteArray> cached(const QUrl& address);
    /// Starts fetching an address that is neither cached, nor known to be missing, nor already
    /// on its way; pictureReady follows (at once when the answer is already known).
    void request(const QUrl& address);
    /// The picture of the address: from the cache, else fetched once; none when it cannot be had
    /// (no network, an error status, the service's "not found", no picture in the answer).
    QCoro::Task<std::optional<QByteArray>> picture(QUrl address);
    /// True when the address answered "not found" during this run (it is not asked again).
    bool isMissing(const QUrl& address) const { return m_missing.contains(address); }

    /// The disk-cache file of an address.
    QString cacheFile(const QUrl& address) const;
    const QString& cacheFolder() const { return m_folder; }

    std::chrono::milliseconds deadline{15000};

Q_SIGNALS:
    /// The address's picture is in the cache (`found`) or cannot be had.
    void pictureReady(const QUrl& address, bool found);

private:
    QCoro::Task<void> fetch(QUrl address);

    HttpTransport& m_transport;
    const AppEnv& m_env;
    QString m_folder;
    QHash<QUrl, QByteArray> m_memory;
    QSet<QUrl> m_missing;
    QSet<QUrl> m_inFlight;
};

} // namespace korvane
