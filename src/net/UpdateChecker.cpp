#include "net/UpdateChecker.h"

#include <QXmlStreamReader>

namespace korvane {

namespace {
/// An enclosure attribute by its local name, whatever namespace the feed gives it.
QString attribute(const QXmlStreamAttributes& attributes, QLatin1String name)
{
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == name)
            return a.value().toString();
    return {};
}
constexpr std::chrono::milliseconds kFeedDeadline{30000};
} // namespace

UpdateChecker::UpdateChecker(HttpTransport& transport, QString feedUrl, QString currentVersion)
    : m_transport(transport),
      m_feed(feedUrl, QUrl::StrictMode),
      m_current(QVersionNumber::fromString(currentVersion))
{
}

bool UpdateChecker::isConfigured() const
{
    return m_feed.isValid() && m_feed.scheme() == QLatin1String("https") && !m_feed.host().isEmpty();
}

QCoro::Task<Result<std::optional<UpdateOffer>>> UpdateChecker::check() const
{
    if (!isConfigured())
        co_return Error{QStringLiteral("No update feed is configured")};
    const QVersionNumber current = m_current;
    HttpRequest request{QByteArrayLiteral("GET"), m_feed, {}, std::nullopt};
    const auto answer = co_await m_transport.send(std::move(request), kFeedDeadline);
    if (!answer)
        co_return Error{QStringLiteral("The update feed could not be fetched: ") + answer.error().message};
    if (answer->status != 200)
        co_return Error{QStringLiteral("The update feed answered with status %1").arg(answer->status)};
    co_return readFeed(answer->body, current);
}

Result<std::optional<UpdateOffer>> UpdateChecker::readFeed(const QByteArray& xml, const QVersionNumber& current)
{
    QXmlStreamReader reader(xml);
    std::optional<UpdateOffer> newest;
    bool sawChannel = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("channel"))
            sawChannel = true;
        if (reader.name() != QLatin1String("enclosure"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        QString text = attribute(attributes, QLatin1String("shortVersionString"));
        if (text.isEmpty())
            text = attribute(attributes, QLatin1String("version"));
        const QVersionNumber version = QVersionNumber::fromString(text);
        const QUrl download(attributes.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
        // Items without a readable version or an https download are not offers.
        if (version.isNull() || !download.isValid() || download.scheme() != QLatin1String("https"))
            continue;
        if (!newest || version > newest->version)
            newest = UpdateOffer{version, text, download};
    }
    if (reader.hasError())
        return Error{QStringLiteral("The update feed cannot be read: ") + reader.errorString()};
    if (!sawChannel)
        return Error{QStringLiteral("The update feed is not an appcast")};
    if (!newest || newest->version <= current)
        return std::optional<UpdateOffer>();
    return newest;
}

} // namespace korvane
