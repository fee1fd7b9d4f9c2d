#pragma once

class AccountingService;
class DatabaseService;

// Starts the cloud runtime after start-up (settings, secure store, runtime,
// background scheduler, in that order; the first failure ends it quietly).
class CloudStartup {
public:
    static constexpr int kDelayMs = 2000;
    static void deferredBootstrap(AccountingService& service, DatabaseService& databaseService);
    static bool hasRun();
};
