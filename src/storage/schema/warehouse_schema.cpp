/*
 * Creates the warehouse and stock document tables and brings older data into them. backfill() goes
 * through the branches one by one and settles the default warehouse first, because the later
 * passes write its id into stock rows and documents; the public back-fill methods differ only in
 * the passes they switch on. A product's rows in product_stock add up to products.stockQty, so a
 * new row takes over the old total only when the product has no row yet, and pruning recomputes
 * the total. ensureMultiWarehouseSchema() runs the tables and the start-up passes, guarded by two
 * flags in the connection's state.
 */
#include "storage/schema/warehouse_schema.h"

#include "storage/database_migrate_log.h"
#include "storage/database_runtime_state.h"
#include "storage/row_columns.h"
#include "storage/schema/schema_columns.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/schema/lookup_index_schema.h"
#include "storage/sql_transaction.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"

namespace {
// Assigns the given warehouse to one branch's documents that have none. Both forms of the
// statement share the same ending, so the three values bind in the same order whichever one was
// prepared.
void tryBackfillWarehouseId(QSqlDatabase& db, const QString& table, const QString& warehouseId,
                            const QString& organizationId, const QString& branchId) {
    QSqlQuery q(db);
    // For stockMovements the index asked for is idx_stockMovements_no_warehouse. SQLite refuses to
    // prepare a statement when the index after INDEXED BY is missing or cannot serve the
    // condition, and that refusal leads to the plain form. The condition therefore has to keep
    // matching the one the partial index was made with.
    const QString rest = QStringLiteral(" SET warehouseId = ? WHERE organizationId = ? AND branchId = ? AND ") +
                         QString::fromLatin1(LookupIndexSchema::missingWarehouseCondition());
    // The few rows without a warehouse are found through their own index,
    // never by walking every document of the branch through another index
    // that also starts with the branch; a file without that index yet takes
    // the plain statement.
    if (!q.prepare(QStringLiteral("UPDATE ") + Sql::quoteIdentifier(table) + QStringLiteral(" INDEXED BY ") +
                   Sql::quoteIdentifier(QStringLiteral("idx_%1_no_warehouse").arg(table)) + rest)) {
        q.prepare(QStringLiteral("UPDATE ") + Sql::quoteIdentifier(table) + rest);
    }
    q.addBindValue(warehouseId);
    q.addBindValue(organizationId);
    q.addBindValue(branchId);
    q.exec(); // a table without the column or missing altogether is left as it is
}
} // namespace

// An existing table is left as it is, even without warehouseId; ensureMultiWarehouseTables() adds
// the column there. It allows NULL so that movements from before the warehouses can be stored
// until a back-fill names one.
void WarehouseSchema::createStockMovements(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS stockMovements ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "productId TEXT NOT NULL, "
                            "movementType TEXT NOT NULL, "
                            "quantity REAL NOT NULL, "
                            "referenceType TEXT NOT NULL, "
                            "referenceId TEXT NOT NULL, "
                            "movementDate TEXT NOT NULL, "
                            "createdBy TEXT NOT NULL, "
                            "warehouseId TEXT)");
}

// The table has to exist by now. With the date as last column, the index gives one branch's
// movements for a range of dates, already in date order.
void WarehouseSchema::createStockScopeIndex(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_stock_scope ON stockMovements(organizationId, branchId, movementDate)");
}

// A row stored without a status or versions starts as a draft with transactionVersion 0 and
// rowVersion 1, and its postedAt is NULL.
void WarehouseSchema::createInventoryAdjustments(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS inventoryAdjustments ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "productId TEXT NOT NULL, "
                            "quantityDelta REAL NOT NULL, "
                            "adjustmentReason TEXT NOT NULL, "
                            "adjustmentDate TEXT NOT NULL, "
                            "notes TEXT, "
                            "createdBy TEXT NOT NULL, "
                            "adjustmentStatus TEXT NOT NULL DEFAULT 'draft', "
                            "transactionVersion INTEGER NOT NULL DEFAULT 0, "
                            "rowVersion INTEGER NOT NULL DEFAULT 1, "
                            "postedAt TEXT, "
                            "warehouseId TEXT)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_inventory_adjustments_scope "
                            "ON inventoryAdjustments(organizationId, branchId, adjustmentDate)");
}

// The only unique key in this definition is id, so the table itself accepts a second opening row
// for the same product and branch.
void WarehouseSchema::createOpeningStocks(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS openingStocks ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "productId TEXT NOT NULL, "
                            "openingQuantity REAL NOT NULL, "
                            "openingDate TEXT NOT NULL, "
                            "notes TEXT, "
                            "openingStatus TEXT NOT NULL DEFAULT 'draft', "
                            "createdBy TEXT NOT NULL, "
                            "transactionVersion INTEGER NOT NULL DEFAULT 0, "
                            "rowVersion INTEGER NOT NULL DEFAULT 1, "
                            "postedAt TEXT, "
                            "warehouseId TEXT)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_opening_stocks_scope ON openingStocks(organizationId, branchId, openingDate)");
}

// Each step leaves a table, index or column that is already there alone, so the call can be
// repeated. The columns are added before the index on stockMovements.warehouseId, which could not
// be made without its column.
void WarehouseSchema::ensureMultiWarehouseTables(QSqlDatabase& db, QHash<QString, QStringList>* cache) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS warehouses ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "name TEXT NOT NULL, "
                            "code TEXT NOT NULL, "
                            "isDefault INTEGER NOT NULL DEFAULT 0, "
                            "isActive INTEGER NOT NULL DEFAULT 1, "
                            "sortOrder INTEGER NOT NULL DEFAULT 0, "
                            "createdAt TEXT NOT NULL)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_warehouses_scope ON warehouses(organizationId, branchId)");
    // Codes are unique within a branch regardless of ASCII case: MAIN and main clash in one
    // branch, while two branches can each have their own MAIN, as the back-fill gives them.
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_warehouses_scope_code "
                            "ON warehouses(organizationId, branchId, code COLLATE NOCASE)");
    // Only rows with isDefault = 1 are in this index, so a branch has at most one default and can
    // have many other warehouses. SQLite checks this as each row is written, so moving the default
    // means clearing the old flag before setting the new one.
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_warehouses_one_default "
                            "ON warehouses(organizationId, branchId) WHERE isDefault = 1");
    // A product with 5 in one warehouse and 3 in another has two rows here and a total of 8 in
    // products.stockQty.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS product_stock ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "productId TEXT NOT NULL, "
                            "warehouseId TEXT NOT NULL, "
                            "qty REAL NOT NULL DEFAULT 0)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_product_stock_scope ON product_stock(organizationId, branchId)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_product_stock_warehouse ON product_stock(warehouseId)");
    // Keeps a product to one row per warehouse. With productId first, it also serves the lookups
    // by product in the back-fill and in pruning.
    SchemaColumns::exec(db, "CREATE UNIQUE INDEX IF NOT EXISTS uq_product_stock_product_warehouse "
                            "ON product_stock(productId, warehouseId)");
    // A transfer names two warehouses and has no warehouseId, which is why the column loop below
    // leaves it out and pruning asks for both ends.
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS warehouseTransfers ("
                            "id TEXT PRIMARY KEY, "
                            "organizationId TEXT NOT NULL, "
                            "branchId TEXT NOT NULL, "
                            "fromWarehouseId TEXT NOT NULL, "
                            "toWarehouseId TEXT NOT NULL, "
                            "transferDate TEXT NOT NULL, "
                            "notes TEXT, "
                            "transferStatus TEXT NOT NULL DEFAULT 'draft', "
                            "createdBy TEXT NOT NULL, "
                            "transactionVersion INTEGER NOT NULL DEFAULT 0, "
                            "rowVersion INTEGER NOT NULL DEFAULT 1, "
                            "postedAt TEXT)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_warehouse_transfers_scope "
                            "ON warehouseTransfers(organizationId, branchId, transferDate)");
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS warehouseTransferLines ("
                            "id TEXT PRIMARY KEY, "
                            "transferId TEXT NOT NULL, "
                            "productId TEXT NOT NULL, "
                            "quantity REAL NOT NULL)");
    SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_warehouse_transfer_lines_transfer ON warehouseTransferLines(transferId)");

    // The column comes without a default, so documents already stored read NULL there until a
    // back-fill fills them in.
    for (const char* table : {"stockMovements", "openingStocks", "inventoryAdjustments", "salesInvoices",
                              "purchaseInvoices"}) {
        SchemaColumns::addColumnIfMissing(db, QString::fromLatin1(table), QStringLiteral("warehouseId"),
                                          QStringLiteral("TEXT"), cache);
    }
    // The table may not have been created yet, and an index on a missing table is an error.
    if (Sql::tableExists(db, QStringLiteral("stockMovements"))) {
        SchemaColumns::exec(db, "CREATE INDEX IF NOT EXISTS idx_stock_movements_warehouse ON stockMovements(warehouseId)");
    }
}

// The flags stand in the order stock rows, document warehouses, prune. Settling the default
// warehouse has no flag and is part of each variant, because the other passes need its id.
void WarehouseSchema::backfillDefaultWarehousesAndProductStock(QSqlDatabase& db, bool pruneUnusedWarehouseStock) {
    backfill(db, Backfill{true, true, pruneUnusedWarehouseStock});
}

void WarehouseSchema::addMissingDefaultStockRows(QSqlDatabase& db) { backfill(db, Backfill{true, false, false}); }

void WarehouseSchema::backfillAtStartup(QSqlDatabase& db) { backfill(db, Backfill{false, true, false}); }

// Opens no transaction of its own: if a statement throws midway, the work done so far stays unless
// the caller has wrapped the call, as ensureMultiWarehouseSchema() does. A second run finds the
// default by its flag and the stock rows in place, so it adds nothing new.
void WarehouseSchema::backfill(QSqlDatabase& db, const Backfill& passes) {
    const auto branches = Sql::rows(db, QStringLiteral("SELECT id, organizationId FROM branches"));
    if (branches.empty()) {
        return;
    }
    const QString now = LocalTimestamp::now();
    for (const QVariantMap& branch : branches) {
        const QString branchId = RowColumns::text(branch, QStringLiteral("id"));
        const QString orgId = RowColumns::text(branch, QStringLiteral("organizationId"));
        // Without both ids there is no scope to give a warehouse to; the remaining branches still
        // get their turn.
        if (branchId.isEmpty() || orgId.isEmpty()) {
            continue;
        }
        // 1. The scope's default warehouse.
        const auto warehouses = Sql::rows(
            db, QStringLiteral("SELECT id, isDefault FROM warehouses WHERE organizationId = ? AND branchId = ?"),
            {orgId, branchId});
        QString defaultId;
        if (warehouses.empty()) {
            // The id is made here, not read back, because the stock rows and documents below refer
            // to it.
            defaultId = UuidText::v4();
            Sql::exec(db,
                      QStringLiteral("INSERT INTO warehouses (id, organizationId, branchId, name, code, isDefault, "
                                     "isActive, sortOrder, createdAt) VALUES (?, ?, ?, ?, ?, 1, 1, 0, ?)"),
                      {defaultId, orgId, branchId, defaultWarehouseName(), defaultWarehouseCode(), now});
        } else {
            for (const QVariantMap& w : warehouses) {
                if (w.value(QStringLiteral("isDefault")).toInt() == 1) {
                    defaultId = RowColumns::text(w, QStringLiteral("id"));
                    break;
                }
            }
            if (defaultId.isEmpty()) {
                // The branch has warehouses but none is marked, so one is promoted instead of
                // adding another. The query sets no order, so it is whichever row came first;
                // storing the flag makes later runs keep to that choice.
                defaultId = RowColumns::text(warehouses.front(), QStringLiteral("id"));
                Sql::exec(db, QStringLiteral("UPDATE warehouses SET isDefault = 1 WHERE id = ?"), {defaultId});
            }
        }
        // 2. A stock row in the default warehouse for every stocked product
        // that lacks one: its legacy total when it has no row anywhere, else 0.
        const auto missing = !passes.stockRows ? std::vector<QVariantMap>{} : Sql::rows(
            db,
            QStringLiteral("SELECT p.id AS id, p.stockQty AS stockQty, "
                           "EXISTS (SELECT 1 FROM product_stock s2 WHERE s2.productId = p.id) AS hasAny "
                           "FROM products p WHERE p.organizationId = ? AND p.branchId = ? "
                           "AND p.id IS NOT NULL AND p.id != '' AND COALESCE(p.isService, 0) != 1 "
                           "AND NOT EXISTS (SELECT 1 FROM product_stock s "
                           "WHERE s.productId = p.id AND s.warehouseId = ?)"),
            {orgId, branchId, defaultId});
        for (const QVariantMap& p : missing) {
            // A product with stockQty 12 and no stock row gets 12 here, so its total now lies in
            // the default warehouse. If another warehouse already holds the 12, the new row gets
            // 0; copying the total again would make the rows add up to 24.
            const double qty =
                p.value(QStringLiteral("hasAny")).toInt() != 0 ? 0.0 : p.value(QStringLiteral("stockQty")).toDouble();
            Sql::exec(db,
                      QStringLiteral("INSERT INTO product_stock (id, organizationId, branchId, productId, warehouseId, "
                                     "qty) VALUES (?, ?, ?, ?, ?, ?)"),
                      {UuidText::v4(), orgId, branchId, p.value(QStringLiteral("id")), defaultId, qty});
        }
        // 3. Documents saved before warehouses existed (their partial
        // indexes hold only those rows).
        if (passes.documentWarehouses) {
            // The list of tables ends with a null pointer, which stops the loop. Old documents go
            // to the same warehouse that took over the old totals.
            for (const char* const* table = LookupIndexSchema::tablesWithWarehouseBackfill(); *table; ++table) {
                tryBackfillWarehouseId(db, QString::fromLatin1(*table), defaultId, orgId, branchId);
            }
        }
        // 4. Leftover empty rows of unused warehouses, only when upgrading.
        if (passes.prune) {
            // Pruning skips the default warehouse, so the zero rows just added there stay.
            pruneOrphanWarehouseStock(db, orgId, branchId);
        }
    }
}

// For each warehouse that is not the default, it first looks for a document naming it, then
// deletes the zero rows, then recomputes the totals of the products that lost one. The warehouse
// itself stays, and so does a row with a quantity, negative ones included.
int WarehouseSchema::pruneOrphanWarehouseStock(QSqlDatabase& db, const QString& organizationId,
                                               const QString& branchId) {
    const auto warehouses = Sql::rows(db,
                                      QStringLiteral("SELECT id FROM warehouses WHERE organizationId = ? AND "
                                                     "branchId = ? AND isDefault = 0 AND id IS NOT NULL AND id != ''"),
                                      {organizationId, branchId});
    int removed = 0;
    for (const QVariantMap& w : warehouses) {
        const QString wid = RowColumns::text(w, QStringLiteral("id"));
        // One hit is enough, and the || leaves the remaining queries unasked. The status is not
        // looked at, so a draft transfer protects both of its warehouses just as a posted one
        // does.
        const bool used =
            Sql::scalar(db, QStringLiteral("SELECT 1 FROM stockMovements WHERE warehouseId = ? LIMIT 1"), {wid}) ||
            Sql::scalar(db,
                        QStringLiteral("SELECT 1 FROM warehouseTransfers WHERE (fromWarehouseId = ? OR "
                                       "toWarehouseId = ?) LIMIT 1"),
                        {wid, wid}) ||
            Sql::scalar(db, QStringLiteral("SELECT 1 FROM openingStocks WHERE warehouseId = ? LIMIT 1"), {wid}) ||
            Sql::scalar(db, QStringLiteral("SELECT 1 FROM inventoryAdjustments WHERE warehouseId = ? LIMIT 1"), {wid});
        if (used) {
            continue;
        }
        // Only empty rows go: a quantity, however it got there, is stock the
        // shop owns and stays where it is.
        const auto rows = Sql::rows(db,
                                    QStringLiteral("SELECT productId FROM product_stock WHERE warehouseId = ? "
                                                   "AND COALESCE(qty, 0) = 0"),
                                    {wid});
        if (rows.empty()) {
            continue;
        }
        // The condition has to equal that of the select above, since the count returned comes from
        // the rows listed there. The product ids were read first because they are gone after this
        // delete. A NULL quantity counts as 0 in both.
        Sql::exec(db, QStringLiteral("DELETE FROM product_stock WHERE warehouseId = ? AND COALESCE(qty, 0) = 0"),
                  {wid});
        removed += int(rows.size());
        for (const QVariantMap& r : rows) {
            const QString pid = RowColumns::text(r, QStringLiteral("productId"));
            // The row is already deleted and counted; without a product id there is just no total
            // to recompute.
            if (pid.isEmpty()) {
                continue;
            }
            // Dropping a zero row does not change the sum, but the stored total may have differed
            // from it: with 4 and 3 left in other warehouses, a stockQty of 9 becomes 7. When no
            // row is left, SUM gives NULL and COALESCE makes it 0. Where the stock figures
            // triggers exist, a changed total also updates branchStockFigures.
            Sql::exec(db,
                      QStringLiteral("UPDATE products SET stockQty = (SELECT COALESCE(SUM(qty), 0) FROM product_stock "
                                     "WHERE productId = ?) WHERE id = ?"),
                      {pid, pid});
        }
    }
    return removed;
}

// Calls after the first return at the ready flag. The tables are made outside the try block, so an
// exception from that step reaches the caller with both flags unchanged, and the next call starts
// over.
void WarehouseSchema::ensureMultiWarehouseSchema(QSqlDatabase& db, DatabaseRuntimeState& state) {
    if (state.warehouseSchemaReady) {
        return;
    }
    ensureMultiWarehouseTables(db, &state.columnCache);
    // The ready flag is read a second time so that a back-fill finished by a nested call during
    // the table step is not run again.
    if (state.warehouseSchemaReady || state.warehouseBackfillInFlight) {
        // A back-fill of this connection is already under way further up the
        // call stack; it sets the flag when it ends.
        return;
    }
    // Set before the transaction starts, so a nested call made by the back-fill returns above
    // instead of starting a second one inside it.
    state.warehouseBackfillInFlight = true;
    try {
        SqlTransaction tx(db);
        backfillAtStartup(db);
        // An exception in the back-fill skips this commit and goes to the log, so the caller does
        // not see the failure.
        tx.commit();
    } catch (const std::exception& e) {
        DatabaseMigrateLog::write(QStringLiteral("warehouse backfill failed: ") + QString::fromUtf8(e.what()));
    }
    state.warehouseBackfillInFlight = false;
    // Reached after a logged failure too. The tables exist by then, but rows the back-fill did not
    // get to may still lack their warehouse, so this flag does not prove that the data is
    // complete.
    state.warehouseSchemaReady = true;
}
