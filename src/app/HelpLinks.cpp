#include "app/HelpLinks.h"

#include "storage/AppEnv.h"

#include <QUrl>
#include <QUrlQuery>

namespace korvane {

QString helpPageUrl(const AppEnv& env, FrameCommand command)
{
    // The maker's hosts are deployment settings; an empty host leaves the link unopened.
    const auto url = [&env](const QString& hostKey, const QString& path, bool tracked) {
        const QString host = env.value(hostKey);
        if (host.isEmpty())
            return QString();
        QUrl link;
        link.setScheme(QStringLiteral("https"));
        link.setHost(host);
        link.setPath(path);
        if (tracked) {
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("utm_source"), QStringLiteral("korvane"));
            query.addQueryItem(QStringLiteral("utm_medium"), QStringLiteral("native"));
            query.addQueryItem(QStringLiteral("utm_campaign"), QStringLiteral("help"));
            link.setQuery(query);
        }
        return link.toString();
    };
    switch (command) {
    case FrameCommand::Forum:
        return url(QStringLiteral("HELP_FORUM_HOST"), QStringLiteral("/product/korvane"), false);
    case FrameCommand::Blog:
        return url(QStringLiteral("HELP_BLOG_HOST"), QStringLiteral("/"), true);
    case FrameCommand::KnowledgeBase:
        return url(QStringLiteral("HELP_DOCS_HOST"), QStringLiteral("/kb/varnholt-customer-success/"), false);
    case FrameCommand::ReleaseNotes:
        return url(QStringLiteral("HELP_WEB_HOST"), QStringLiteral("/korvane/release-notes/"), true);
    default:
        return {};
    }
}

} // namespace korvane
