#pragma once

#include <memory>

class DomainContext;
class SecureValueStore;
class SyncScheduler;
class SyncStatusService;

// Starts the cloud runtime once, 2 s after the root view is up: the
// cloud-identifier store over the platform's credential store, the
// `CloudRuntime`, the sync switch, then the services of
// BackgroundSyncBootstrap. A failure leaves the program running fully local.
class CloudStartup {
public:
    static constexpr int kDelayMs = 2000;
    // With no credential store given, the platform's.
    static void deferredBootstrap(DomainContext& context, std::shared_ptr<SecureValueStore> secure = {});
    static bool hasRun();
    // Stops and drops the runtime's services (before the application object goes).
    static void shutdown();
    // The running scheduler and status, or none before the start-up.
    static SyncScheduler* scheduler();
    static SyncStatusService* status();
};
