#pragma once

#include <QSqlDatabase>

// The indexes behind the lookups that every save and posting makes: the
// rows a document wrote (by reference), the next sort order of a product,
// a synced entity's latest row version, a sale unit's barcode without
// regard to case, and the few rows still waiting for a warehouse. Each is
// created only when its table and columns exist, so files of any earlier
// shape take them.
class LookupIndexSchema {
public:
    static void createLookupIndexes(QSqlDatabase& db);
    // What a partner's history is read by: the invoices of a customer or a
    // supplier by date (with their status, so counting them and finding the
    // last one reads only the index), and the ledger of a partner by date
    // with its amounts (balances and statements without the table).
    static void createPartnerHistoryIndexes(QSqlDatabase& db);
    // A warehouse's quantities in order: the home's low-stock list reads the
    // lowest ones without walking the catalogue.
    static void createStockQuantityIndex(QSqlDatabase& db);
    // The drafts of the stock documents and returns, which every start looks
    // for (the ones an interrupted save left): an index of the drafts alone,
    // empty while nothing is left, instead of a read of every document; and
    // the failed postings' marks in the audit log (action "posting_failed").
    static void createDraftIndexes(QSqlDatabase& db);

    // The tables whose rows from before warehouses may lack one.
    static const char* const* tablesWithWarehouseBackfill();
    // The condition a row waiting for its warehouse meets; the partial index
    // of each of those tables holds exactly those rows, so a query with this
    // very condition finds them without reading the table.
    static const char* missingWarehouseCondition() { return "(warehouseId IS NULL OR TRIM(warehouseId) = '')"; }
};
