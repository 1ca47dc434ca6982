#pragma once
// The bundle of service instances that many screens take in one piece, and the three flags that
// tell which kind of space is current. The instances are its own, not the registry's (its lock
// service is another object than the registry's). The flags are never stored; the space
// selection writes them.
#include "services/LockService.h"
#include "storage/Configuration.h"

#include <memory>

namespace korvane {

class AppEnv;
class PreferenceService;

class AppService {
public:
    AppService(const PreferenceService& preferences, const AppEnv& env)
        : identityConfiguration(std::make_unique<Configuration>(preferences, env)),
          configuration(std::make_unique<Configuration>(preferences, env))
    {
    }

    /// The identity-service client's own configuration.
    std::unique_ptr<Configuration> identityConfiguration;
    /// A lock broadcast of its own (another object than the registry's lock service).
    LockService lockService;
    std::unique_ptr<Configuration> configuration;

    // Which kind of space is current; the data sources follow these.
    bool isPersonalAccount = false; // a cloud space of the Personal edition
    bool isPersonalLegacy = false;  // the older Personal space
    bool isPelm = false;            // a Pelm server
};

} // namespace korvane
