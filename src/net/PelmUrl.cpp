#include "net/PelmUrl.h"

namespace korvane {

std::optional<QUrl> getCleanUrl(const QString& serverUrl, const QString& relativePath)
{
    QString base = serverUrl;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QUrl url(base + relativePath, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace korvane
