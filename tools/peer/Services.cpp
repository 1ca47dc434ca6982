#include "Services.h"

#include "RouteRegistry.h"

namespace peer {

void registerServices(RouteRegistry& routes)
{
    // One line per service, e.g. registerIdentityService(routes); none are built in yet, so every
    // request is answered by a scripted answer or "no route".
    (void)routes;
}

} // namespace peer
