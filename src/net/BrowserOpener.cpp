#include "net/BrowserOpener.h"

#include <QDesktopServices>

namespace korvane {

QCoro::Task<Result<void>> SystemBrowserOpener::open(QUrl url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        co_return Error{QStringLiteral("Refusing to open ") + url.toDisplayString(QUrl::RemoveQuery)};
    if (!QDesktopServices::openUrl(url))
        co_return Error{QStringLiteral("Could not launch ") + url.toDisplayString(QUrl::RemoveQuery)};
    co_return Result<void>::success();
}

} // namespace korvane
