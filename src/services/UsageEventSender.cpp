#include "services/UsageEventSender.h"

#include "storage/LogHelper.h"

namespace korvane {

QCoro::Task<void> sendUsageEvents(HttpTransport& transport, UsageEventBulkRequest request)
{
    HttpRequest http;
    http.method = QByteArrayLiteral("POST");
    http.url = request.url;
    http.headers = HttpHeaders{{QStringLiteral("Content-Type"), QStringLiteral("application/x-ndjson")},
                               {QStringLiteral("Authorization"), QString::fromLatin1(request.authorization)}};
    http.body = request.body;
    const auto answer = co_await transport.send(std::move(http), std::chrono::milliseconds(request.timeoutMs));
    // Neither the address's credentials nor the events go to the log: only what went wrong.
    if (!answer)
        LogHelper::writeInLog(QStringLiteral("Error sending UsageEventQueue data: ") + answer.error().message);
    else if (answer->status < 200 || answer->status >= 300)
        LogHelper::writeInLog(QStringLiteral("Error sending UsageEventQueue data: status %1").arg(answer->status));
}

} // namespace korvane
