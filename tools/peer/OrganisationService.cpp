#include "OrganisationService.h"

#include "PeerTokens.h"
#include "RouteRegistry.h"

namespace peer {

void registerOrganisationService(RouteRegistry& routes)
{
    // An organisation with sign-in through the organisation and a usable encryption service at
    // the peer's own address. Tests script other configurations.
    routes.add("GET", "/api/server-configurations", [](const PeerRequest& request) {
        return jsonAnswer(200, Json{{"isLoginViaOrganizationEnabled", true},
                                    {"organizationId", "org-korvane-peer"},
                                    {"forceSSOLogin", false},
                                    {"forceTwoFactorAuthentication", false},
                                    {"forceTwoFactorNumberMatching", false},
                                    {"url", ""},
                                    {"forcePromptLogin", false},
                                    {"encryptionServiceUrl", "https://" + hostOf(request)},
                                    {"korvane", Json{{"enforceBiometricLock", false}}}});
    });
    routes.add("GET", "/healthz", [](const PeerRequest&) { return PeerResponse{204, {}, {}}; });
}

} // namespace peer
