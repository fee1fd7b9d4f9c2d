#pragma once

#include "cloud/sync_connectivity_service.h"

#include <memory>

class CloudConfig;
class CloudSecureStorageProduction;
class DatabaseService;
class DomainContext;
class OutboxUpkeepSchedule;
class SyncLogger;
class SyncScheduler;
class SyncStatusService;

// Brings up the cloud runtime's services once per process: hands the
// identifier store to the outbox writers, builds the sync registries, then
// the sync log, the status and connectivity services and the scheduler, and
// starts it. A second call does nothing, whatever it is given.
class BackgroundSyncBootstrap {
public:
    static void initialize(DomainContext& context, const CloudConfig& config, DatabaseService& databaseService,
                           std::shared_ptr<CloudSecureStorageProduction> store);
    // The reading of the link the connectivity service will use (before the
    // start; the platform's by default).
    static void useLinkReader(SyncConnectivityService::Reader reader);
    // None before the start-up.
    static SyncScheduler* scheduler();
    static SyncStatusService* status();
    static SyncLogger* logger();
    static SyncConnectivityService* connectivity();
    static OutboxUpkeepSchedule* outboxUpkeep();
    // The registries built at the start (entity kinds of the master-data
    // registries, then the document kinds), for the start-up's own check.
    static int registeredKinds();
    // Stops the scheduler and drops the services (before the application
    // object goes); the writers go back to the plain identifier file.
    static void shutdown();
};
