// Small rules of the server records the local layers read.
#include "records/server/ServerUser.h"

namespace korvane::records {

bool UserEntity::forbidsOffline() const
{
    return userSecurity && userSecurity->customSecurityEntity &&
           userSecurity->customSecurityEntity->korvaneOfflineMode == 0;
}

} // namespace korvane::records
