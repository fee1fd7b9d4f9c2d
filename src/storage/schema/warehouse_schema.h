#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QString>

struct DatabaseRuntimeState;

// Warehouses, per-warehouse stock and the stock documents, and the back-fill
// that moves a file from one stock figure per product to stock per
// warehouse.
class WarehouseSchema {
public:
    static QString defaultWarehouseName() { return QStringLiteral("المستودع الرئيسي"); }
    static QString defaultWarehouseCode() { return QStringLiteral("MAIN"); }

    static void createStockMovements(QSqlDatabase& db);     // table only
    static void createStockScopeIndex(QSqlDatabase& db);    // idx_stock_scope
    static void createInventoryAdjustments(QSqlDatabase& db); // with its index
    static void createOpeningStocks(QSqlDatabase& db);      // with its index

    // warehouses, product_stock, warehouseTransfers, warehouseTransferLines
    // with their indexes; warehouseId on the stock documents and invoices
    // that exist; then idx_stock_movements_warehouse (its failure ignored).
    static void ensureMultiWarehouseTables(QSqlDatabase& db, QHash<QString, QStringList>* cache = nullptr);

    // Default warehouse per branch, a stock row per stocked product in it, a
    // warehouse on every document without one. Idempotent; throws on a
    // failing statement. pruneUnusedWarehouseStock also removes the
    // zero-quantity stock rows of non-default warehouses that no document
    // names; only the upgrade step asks for it.
    static void backfillDefaultWarehousesAndProductStock(QSqlDatabase& db, bool pruneUnusedWarehouseStock = false);
    // Only the default warehouses and the missing stock rows (a pass over
    // every product: run once, as a schema step or after rows arrived
    // without their stock rows).
    static void addMissingDefaultStockRows(QSqlDatabase& db);
    // Only the default warehouses and the documents without a warehouse,
    // both found through indexes: what every start runs.
    static void backfillAtStartup(QSqlDatabase& db);

    // Removes stock rows of the scope's unused non-default warehouses, only
    // those holding a zero quantity, and recomputes the affected totals.
    // Returns the number of rows removed.
    static int pruneOrphanWarehouseStock(QSqlDatabase& db, const QString& organizationId, const QString& branchId);

    // Once per open connection: the tables and the start-up back-fill. A failing back-fill is logged to db_migrate.log and not retried
    // on this connection.
    static void ensureMultiWarehouseSchema(QSqlDatabase& db, DatabaseRuntimeState& state);

private:
    struct Backfill {
        bool stockRows;
        bool documentWarehouses;
        bool prune;
    };
    static void backfill(QSqlDatabase& db, const Backfill& passes);
};
