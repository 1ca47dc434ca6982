#pragma once
// The bundle of service instances that many screens take in one piece, and the three flags that
// tell which kind of space is current. The instances are its own, not the registry's (its lock
// service is another object than the registry's). The flags are never stored; the space
// selection writes them.
#include "services/LockService.h"
#include "storage/Configuration.h"

#include <memory>

namespace korvane {

class PreferenceService;

class AppService {
public:
    explicit AppService(const PreferenceService& preferences)
        : identityConfiguration(std::make_unique<Configuration>(preferences)),
          configuration(std::make_unique<Configuration>(preferences))
    {
    }

    // Fields in this order; slots are filled as their services are built.
    // 1. Personal entries service                    - slot (Personal service client)
    // 2. Pelm entries service, no decrypted entries  - slot (server service client)
    // 3. System-settings service "/system-settings"  - slot (cloud service clients)
    // 4. Password-template service "/password-templates" - slot (cloud service clients)
    // 5. Password generator with its strength service - slot (entry services)
    // 6. Identity-service client over a Configuration of its own (the client is a slot; its
    //    configuration is here)
    std::unique_ptr<Configuration> identityConfiguration;
    // 7. Attachments service "/vaults"               - slot
    // 8. Documentation service "/vaults"             - slot
    // 9. System-logs service "/system-logs"          - slot
    // 10. Lock service, a broadcast of its own
    LockService lockService;
    // 11. Clipboard service                          - slot (entry services)
    // 12. Entries facade                             - slot (entry services)
    // 13. Messages service "/messages"               - slot
    // 14. Configuration
    std::unique_ptr<Configuration> configuration;
    // 15. Settings database service                  - slot (legacy settings database)
    // 16. Sign-in service: the registry's AuthServiceV3 (it needs the registry's net context)
    // 17. Favourites service                         - slot
    // 18. User-history service "/users-history"      - slot
    // 19. Report service "/reports"                  - slot
    // 20. Personal account service over a secure store of its own - slot (Personal service client)

    // 21. Which kind of space is current.
    bool isPersonalAccount = false; // a cloud space of the Personal edition
    bool isPersonalLegacy = false;  // the older Personal space
    bool isPelm = false;            // a Pelm server
};

} // namespace korvane
