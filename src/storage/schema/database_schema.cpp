#include "storage/schema/database_schema.h"

#include "storage/storage_messages.h"
#include "storage/schema/bank_schema.h"
#include "storage/schema/catalog_schema.h"
#include "storage/schema/cloud_exchange_schema.h"
#include "storage/database_runtime_state.h"
#include "storage/schema/schema_columns.h"
#include "storage/schema/schema_migration_chain.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/schema/warehouse_schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// SQLite's own counter, which it raises at each schema change from whichever connection;
// user_version is a separate number. -1 means it could not be read.
qint64 schemaVersion(QSqlDatabase& db) {
    const auto v = Sql::scalar(db, QStringLiteral("PRAGMA schema_version"));
    return v ? v->toLongLong() : -1;
}
} // namespace

void DatabaseSchema::ensureWritable(QSqlDatabase& db) {
    const auto current = Sql::scalar(db, QStringLiteral("PRAGMA user_version"));
    QSqlQuery q(db);
    const QString sql = QStringLiteral("PRAGMA user_version = ") + QString::number(current ? current->toLongLong() : 0);
    if (q.exec(sql)) {
        return;
    }
    const QSqlError error = q.lastError();
    const int code = error.nativeErrorCode().toInt();
    // Extended result codes keep the primary code in their low byte: 264 & 0xff is 8, so the
    // variants of read-only match too. The text is the fallback when the driver gives no numeric
    // code and toInt returns 0.
    if ((code & 0xff) == 8 /* SQLITE_READONLY */ || error.text().contains(QStringLiteral("readonly"))) {
        throw ServiceException(StorageMessages::databaseReadOnly(db.databaseName()));
    }
    throw DatabaseException(error.text(), sql);
}

void DatabaseSchema::onCreate(QSqlDatabase& db, int version) {
    ensureWritable(db);
    SchemaMigrationChain::createV2Schema(db);
    if (version > 2) {
        onUpgrade(db, 2, version);
    }
}

void DatabaseSchema::onUpgrade(QSqlDatabase& db, int oldVersion, int newVersion) {
    Q_UNUSED(newVersion);
    ensureWritable(db);
    SchemaMigrationChain::upgrade(db, oldVersion);
}

void DatabaseSchema::addRestoreUserColumns(QSqlDatabase& db, DatabaseRuntimeState& state) {
    const QString users = QStringLiteral("users");
    // SQLite refuses to add a NOT NULL column without a non-null default, hence the '' here.
    SchemaColumns::addColumnIfMissing(db, users, QStringLiteral("jobTitle"), QStringLiteral("TEXT NOT NULL DEFAULT ''"),
                                      &state.columnCache);
    SchemaColumns::addColumnIfMissing(db, users, QStringLiteral("teamSubscriptionEmail"), QStringLiteral("TEXT"),
                                      &state.columnCache);
    SchemaColumns::addColumnIfMissing(db, users, QStringLiteral("avatarPath"), QStringLiteral("TEXT"), &state.columnCache);
}

void DatabaseSchema::applyRuntimePatches(QSqlDatabase& db, DatabaseRuntimeState& state) {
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
    // Stays -1 if a patch below throws, so the next call cannot take the short way.
    state.patchedSchemaVersion = -1;
    if (!state.runtimeOnceDone) {
        ensureWritable(db);
    }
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
    // The flag is set after the tables are made; a throw leaves it false and the next run tries
    // again.
    if (!state.runtimeOnceDone) {
        CloudExchangeSchema::ensureFieldTruckTables(db);
        state.runtimeOnceDone = true;
    }
    ++state.fullRuns;
    // Read last because each added column raises the counter: 40 before and two columns added
    // gives 42, and storing 40 would force another full run.
    state.patchedSchemaVersion = schemaVersion(db);
}
