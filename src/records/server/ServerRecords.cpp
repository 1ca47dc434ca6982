// Small rules of the server records the local layers read.
#include "records/server/Connection.h"
#include "records/server/ServerUser.h"

namespace korvane::records {

std::optional<ConnectionType> Connection::type() const
{
    if (!connectionType)
        return std::nullopt;
    return enumFromCode<ConnectionType>(int(*connectionType));
}

bool UserEntity::forbidsOffline() const
{
    return userSecurity && userSecurity->customSecurityEntity &&
           userSecurity->customSecurityEntity->korvaneOfflineMode == 0;
}

} // namespace korvane::records
