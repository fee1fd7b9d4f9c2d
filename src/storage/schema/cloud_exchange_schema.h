#pragma once

#include <QSqlDatabase>

// Tables of the cloud exchange (outbox, exchange state, conflicts, devices,
// event log, deferred pulled entries) and of the distributors' field sales.
class CloudExchangeSchema {
public:
    // Step 46: sync_outbox, sync_meta, sync_conflicts, sync_devices with their indexes.
    static void createSyncTables(QSqlDatabase& db);
    static void createSyncLogs(QSqlDatabase& db);          // with idx_sync_logs_created
    static void createSyncDeferredPull(QSqlDatabase& db);  // with its index
    static void createTeamUsersSyncMeta(QSqlDatabase& db);

    static void createFieldOrders(QSqlDatabase& db);       // outbox, lines and index
    static void createFieldCatalogProducts(QSqlDatabase& db); // meta and products with indexes
    static void createFieldCatalogCustomers(QSqlDatabase& db);
    static void ensureFieldTruckTables(QSqlDatabase& db);
    static void createFieldExpenses(QSqlDatabase& db);
    static void createFieldReturns(QSqlDatabase& db);
};
