// Small rules of the server records the local layers read.
#include "records/server/ActivityLog.h"
#include "records/server/ServerUser.h"

namespace korvane::records {

bool UserEntity::forbidsOffline() const
{
    return userSecurity && userSecurity->customSecurityEntity &&
           userSecurity->customSecurityEntity->korvaneOfflineMode == 0;
}

ConnectionLogEntity ConnectionLogEntity::fromPrompt(std::optional<QString> prompt, std::optional<QString> ticketNumber)
{
    ConnectionLogEntity log;
    log.setPrompt(std::move(prompt));
    log.setTicketNumber(std::move(ticketNumber));
    return log;
}

} // namespace korvane::records
