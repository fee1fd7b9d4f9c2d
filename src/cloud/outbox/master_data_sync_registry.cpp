/*
 * Builds the four registries, each with a fixed name and its list of entity types. The inherited
 * constructors are not open to outside code, so create() is the way to get one.
 */
#include "cloud/outbox/master_data_sync_registry.h"

// The registry keeps only a pointer to the service, as do its copies, so the service must outlive
// them all.
CatalogSyncRegistry CatalogSyncRegistry::create(DatabaseService& databaseService) {
    return CatalogSyncRegistry(QStringLiteral("catalog"),
                               {QStringLiteral("product_category"), QStringLiteral("product_unit"), QStringLiteral("tax"),
                                QStringLiteral("price_list"), QStringLiteral("warehouse")},
                               databaseService);
}

PartnersSyncRegistry PartnersSyncRegistry::create(DatabaseService& databaseService) {
    return PartnersSyncRegistry(QStringLiteral("partners"), {QStringLiteral("customer"), QStringLiteral("supplier")},
                                databaseService);
}

CashSyncRegistry CashSyncRegistry::create(DatabaseService& databaseService) {
    return CashSyncRegistry(QStringLiteral("cash"), {QStringLiteral("cash_transaction")}, databaseService);
}

ExpenseSyncRegistry ExpenseSyncRegistry::create(DatabaseService& databaseService) {
    return ExpenseSyncRegistry(QStringLiteral("expense"), {QStringLiteral("expense")}, databaseService);
}
