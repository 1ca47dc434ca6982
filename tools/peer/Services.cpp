#include "Services.h"

#include "AvatarService.h"
#include "IdentityService.h"
#include "OrganisationService.h"
#include "RouteRegistry.h"
#include "ServerTokenService.h"
#include "ServerUserService.h"

namespace peer {

void registerServices(RouteRegistry& routes)
{
    // One line per service; a request no route answers gets a scripted answer or "no route".
    registerIdentityService(routes);
    registerServerTokenService(routes);
    registerServerUserService(routes);
    registerOrganisationService(routes);
    registerAvatarService(routes);
}

} // namespace peer
