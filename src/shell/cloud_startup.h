#pragma once

class DomainContext;
class SyncScheduler;
class SyncStatusService;

// Starts the cloud runtime once, 2 s after the root view is up: the sync
// log, the status and connectivity services and the background scheduler.
// A failure leaves the program running fully local.
class CloudStartup {
public:
    static constexpr int kDelayMs = 2000;
    static void deferredBootstrap(DomainContext& context);
    static bool hasRun();
    // Stops and drops the runtime (before the application object goes).
    static void shutdown();
    // The running scheduler and status, or none before the start-up.
    static SyncScheduler* scheduler();
    static SyncStatusService* status();
};
