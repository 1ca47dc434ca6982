#pragma once
// Sends the usage-event queue's bulk requests over the program's one transport (TLS verified,
// total deadline). The cluster's answer is only logged: events already left their queue.
#include "net/HttpTransport.h"
#include "services/UsageEventQueue.h"

#include <QCoroTask>

namespace korvane {

/// One bulk-index request; never fails to the caller.
QCoro::Task<void> sendUsageEvents(HttpTransport& transport, UsageEventBulkRequest request);

} // namespace korvane
