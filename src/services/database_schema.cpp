/*
 * Creates, upgrades and patches the database schema. A new database gets the version 2 schema and
 * then takes the same upgrade chain as an old one, so both go through the same steps. Runtime
 * patches are separate: they add columns and tables on an open connection, and a remembered schema
 * number lets repeated calls skip the list.
 */
#include "services/database_schema.h"

#include "services/bank_schema.h"
#include "services/catalog_schema.h"
#include "services/cloud_exchange_schema.h"
#include "services/database_runtime_state.h"
#include "services/schema_columns.h"
#include "services/schema_migration_chain.h"
#include "services/service_exception.h"
#include "services/sql.h"
#include "services/warehouse_schema.h"

namespace {
// SQLite raises this number whenever the schema changes, whichever connection made the change. The
// -1 for no value fails the >= 0 test in applyRuntimePatches, so it can't open the short path.
qint64 schemaVersion(QSqlDatabase& db) {
    const auto v = Sql::scalar(db, QStringLiteral("PRAGMA schema_version"));
    return v ? v->toLongLong() : -1;
}
} // namespace

void DatabaseSchema::onCreate(QSqlDatabase& db, int version) {
    SchemaMigrationChain::createV2Schema(db);
    if (version > 2) {
        onUpgrade(db, 2, version);
    }
}

void DatabaseSchema::onUpgrade(QSqlDatabase& db, int oldVersion, int newVersion) {
    Q_UNUSED(newVersion);
    SchemaMigrationChain::upgrade(db, oldVersion);
}

void DatabaseSchema::applyRuntimePatches(QSqlDatabase& db, DatabaseRuntimeState& state) {
    // Skips the list when it has completed on this connection and the schema is unchanged since.
    // If the number was 41 after the last run and another connection adds a column, it reads 42
    // and the whole list runs again.
    if (state.runtimeOnceDone && state.patchedSchemaVersion >= 0 && schemaVersion(db) == state.patchedSchemaVersion) {
        ++state.fastRuns;
        return;
    }
    runRuntimePatchList(db, state);
}

void DatabaseSchema::runRuntimePatchList(QSqlDatabase& db, DatabaseRuntimeState& state) {
    // Another connection may have changed the schema since the cache was
    // filled: start from what the file says now.
    state.columnCache.clear();
    // Reset before the first patch, so if one throws, the next call runs the full list instead of
    // taking the short path.
    state.patchedSchemaVersion = -1;
    SchemaColumns::Cache* cache = &state.columnCache;
    auto add = [&](const char* table, const char* column, const char* decl) {
        SchemaColumns::addColumnIfMissing(db, QString::fromLatin1(table), QString::fromLatin1(column),
                                          QString::fromLatin1(decl), cache);
    };

    CatalogSchema::ensureProductImageCloudColumns(db, cache);
    add("sync_outbox", "last_sync_error_detail", "TEXT");
    add("salesInvoices", "appliedTaxesJson", "TEXT");
    add("purchaseInvoices", "appliedTaxesJson", "TEXT");
    for (const char* t : {"salesInvoiceItems", "purchaseInvoiceItems"}) {
        add(t, "entryUnitName", "TEXT");
        add(t, "toBaseFactor", "REAL");
    }
    add("customers", "archivedAt", "TEXT");
    add("suppliers", "archivedAt", "TEXT");
    add("salesReturns", "returnReason", "TEXT");
    add("purchaseReturns", "returnReason", "TEXT");
    for (const char* t : {"products", "customers", "suppliers", "product_categories", "product_units"}) {
        add(t, "cloudRowVersion", "INTEGER");
        add(t, "cloudCatalogSnapshotJson", "TEXT");
    }
    CatalogSchema::addUnitTreeColumns(db, cache);
    for (const char* t : {"taxes", "price_lists"}) {
        add(t, "cloudRowVersion", "INTEGER");
        add(t, "cloudCatalogSnapshotJson", "TEXT");
    }
    WarehouseSchema::ensureMultiWarehouseSchema(db, state);
    add("salesInvoices", "warehouseId", "TEXT");
    add("purchaseInvoices", "warehouseId", "TEXT");
    add("users", "avatarPath", "TEXT");
    BankSchema::ensureTables(db);
    // Runs once per connection state; the flag is set after the call, so a throw leaves it to be
    // tried again.
    if (!state.runtimeOnceDone) {
        CloudExchangeSchema::ensureFieldTruckTables(db);
        state.runtimeOnceDone = true;
    }
    ++state.fullRuns;
    // Read last, because the patches above can themselves change the number.
    state.patchedSchemaVersion = schemaVersion(db);
}
