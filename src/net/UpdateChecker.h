#pragma once
// The auto-updater's check. The feed is an appcast (RSS items whose enclosure names a version and
// a download) at an https address that is a deployment setting, empty by default. On Linux the
// program never downloads or runs an installer: the system's package manager installs updates, so
// a check only tells whether a newer version is offered and where.
#include "core/Result.h"
#include "net/HttpTransport.h"

#include <QCoroTask>
#include <QUrl>
#include <QVersionNumber>
#include <optional>

namespace korvane {

struct UpdateOffer {
    QVersionNumber version;
    QString versionText;
    QUrl download;
};

class UpdateChecker {
public:
    /// The start-up's background checks repeat daily.
    static constexpr int kCheckIntervalSeconds = 86400;

    UpdateChecker(HttpTransport& transport, QString feedUrl, QString currentVersion);

    /// The feed is set and is an https address.
    bool isConfigured() const;
    /// The newest offer when it is newer than this program; none when up to date. An error when
    /// the feed is not configured, cannot be fetched or cannot be read.
    QCoro::Task<Result<std::optional<UpdateOffer>>> check() const;
    /// Reads an appcast: the newest item's version, compared with `current`.
    static Result<std::optional<UpdateOffer>> readFeed(const QByteArray& xml, const QVersionNumber& current);

private:
    HttpTransport& m_transport;
    QUrl m_feed;
    QVersionNumber m_current;
};

} // namespace korvane
