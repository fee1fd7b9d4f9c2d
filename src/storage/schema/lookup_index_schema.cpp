/*
 * Creates indexes for frequent lookups on tables that other code defines. Each index goes through
 * one helper that first checks the table and the columns it needs, and otherwise does nothing, so
 * a later run can add it once they exist. Several are partial indexes, which SQLite uses only when
 * a query's own condition implies the one in the index. That is why the warehouse condition and
 * its table list are shared from one place.
 */
#include "storage/schema/lookup_index_schema.h"

#include "storage/schema/schema_columns.h"
#include "storage/sql.h"

#include <QStringList>
#include <utility>

namespace {
// columns must list each column that definition uses, including those in its WHERE clause, since
// definition itself is not examined. Names are compared with regard to case, so they must be
// spelled as in the table. A skipped index is not reported.
void createIndexWhenReady(QSqlDatabase& db, const QString& name, const QString& table, const QStringList& columns,
                          const QString& definition) {
    if (!Sql::tableExists(db, table)) {
        return;
    }
    const QStringList present = SchemaColumns::columns(db, table);
    for (const QString& c : columns) {
        if (!present.contains(c)) {
            return;
        }
    }
    Sql::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS ") + name + QStringLiteral(" ON ") + table + definition);
}

// The closing nullptr ends the loops over this list, so new tables go before it. Each table named
// here also gets its own partial index in createLookupIndexes.
const char* const kWarehouseBackfillTables[] = {"stockMovements", "openingStocks", "inventoryAdjustments",
                                               "salesInvoices", "purchaseInvoices", nullptr};
} // namespace

const char* const* LookupIndexSchema::tablesWithWarehouseBackfill() { return kWarehouseBackfillTables; }

// Within one warehouse the entries are sorted by qty, so the smallest come first and a reader can
// stop early.
void LookupIndexSchema::createStockQuantityIndex(QSqlDatabase& db) {
    createIndexWhenReady(db, QStringLiteral("idx_product_stock_warehouse_qty"), QStringLiteral("product_stock"),
                         {QStringLiteral("warehouseId"), QStringLiteral("qty")},
                         QStringLiteral("(warehouseId, qty)"));
}

void LookupIndexSchema::createDraftIndexes(QSqlDatabase& db) {
    // The status column differs by table, so each pair names its own.
    for (const auto& [table, status] : {std::pair{"inventoryAdjustments", "adjustmentStatus"},
                                        std::pair{"openingStocks", "openingStatus"},
                                        std::pair{"salesReturns", "returnStatus"},
                                        std::pair{"purchaseReturns", "returnStatus"}}) {
        const QString name = QString::fromLatin1(table);
        const QString column = QString::fromLatin1(status);
        // For salesReturns this gives idx_salesReturns_drafts on (organizationId, id) WHERE
        // returnStatus = 'draft'. The status column is checked though it is not a key, because the
        // condition reads it. Once a return is no longer a draft, SQLite removes its entry.
        createIndexWhenReady(db, QStringLiteral("idx_%1_drafts").arg(name), name,
                             {column, QStringLiteral("organizationId"), QStringLiteral("id")},
                             QStringLiteral("(organizationId, id) WHERE %1 = 'draft'").arg(column));
    }
    // The failed postings' marks, which keep such a draft: asked for every
    // draft found, they were read from the audit rows of every document.
    createIndexWhenReady(db, QStringLiteral("idx_audit_logs_posting_failed"), QStringLiteral("auditLogs"),
                         {QStringLiteral("organizationId"), QStringLiteral("entityType"), QStringLiteral("entityId"),
                          QStringLiteral("action")},
                         QStringLiteral("(organizationId, entityType, entityId, action) WHERE action = 'posting_failed'"));
}

// Two of these indexes match text without regard to case, and a query has to use the same form to
// benefit: name with COLLATE NOCASE, and LOWER(barcode) rather than barcode. The barcode query
// must also rule out NULL and blank barcodes, as the partial index does.
void LookupIndexSchema::createLookupIndexes(QSqlDatabase& db) {
    const QStringList reference{QStringLiteral("referenceType"), QStringLiteral("referenceId")};
    // What a posting wrote for a document, found again by its verifier and
    // its duplicate checks.
    for (const char* t : {"stockMovements", "cashTransactions", "partnerLedger"}) {
        const QString table = QString::fromLatin1(t);
        createIndexWhenReady(db, QStringLiteral("idx_%1_reference").arg(table), table, reference,
                             QStringLiteral("(referenceType, referenceId)"));
    }
    // The next product's sort order and the catalogue order of a branch.
    createIndexWhenReady(db, QStringLiteral("idx_products_scope_sort"), QStringLiteral("products"),
                         {QStringLiteral("organizationId"), QStringLiteral("branchId"), QStringLiteral("sortOrder"),
                          QStringLiteral("name")},
                         QStringLiteral("(organizationId, branchId, sortOrder, name COLLATE NOCASE)"));
    // The latest row version of an entity the outbox sends, and its
    // pending rows.
    createIndexWhenReady(db, QStringLiteral("idx_sync_outbox_entity_version"), QStringLiteral("sync_outbox"),
                         {QStringLiteral("entity_id"), QStringLiteral("client_row_version")},
                         QStringLiteral("(entity_id, client_row_version)"));
    // A scanned barcode compared without regard to case.
    createIndexWhenReady(db, QStringLiteral("idx_product_sale_units_barcode_nocase"),
                         QStringLiteral("product_sale_units"),
                         {QStringLiteral("organizationId"), QStringLiteral("branchId"), QStringLiteral("barcode")},
                         QStringLiteral("(organizationId, branchId, LOWER(barcode)) "
                                        "WHERE barcode IS NOT NULL AND TRIM(barcode) != ''"));
    // Rows from before warehouses: the start-up back-fill reads only these.
    for (const char* const* t = tablesWithWarehouseBackfill(); *t; ++t) {
        const QString table = QString::fromLatin1(*t);
        // A row leaves this index as soon as it is given a warehouse, so the index shrinks as the
        // back-fill proceeds. Changing the condition's text does not rebuild an index that already
        // exists under this name.
        createIndexWhenReady(db, QStringLiteral("idx_%1_no_warehouse").arg(table), table,
                             {QStringLiteral("organizationId"), QStringLiteral("branchId"),
                              QStringLiteral("warehouseId")},
                             QStringLiteral("(organizationId, branchId) WHERE ") +
                                 QString::fromLatin1(missingWarehouseCondition()));
    }
}

void LookupIndexSchema::createPartnerHistoryIndexes(QSqlDatabase& db) {
    // The partner comes first: an index led by the scope columns would also
    // answer scope-only lookups (the warehouse back-fill, say) and could be
    // preferred there over the small index made for them.
    for (const char* early : {"idx_salesInvoices_customer_date", "idx_purchaseInvoices_supplier_date"}) {
        // These names have to differ from the ones created below; reusing an old name would drop
        // and rebuild the index on each run.
        Sql::exec(db, QStringLiteral("DROP INDEX IF EXISTS ") + QString::fromLatin1(early));
    }
    // Holds the columns both invoice tables share, for the existence check; the key order is set
    // separately in each definition.
    const QStringList status{QStringLiteral("organizationId"), QStringLiteral("branchId"), QStringLiteral("invoiceDate"),
                             QStringLiteral("invoiceStatus")};
    // The date stands before the status so that one customer's invoices stay in date order
    // whatever their status; with the status first, the latest invoice would have to be sought in
    // each status group.
    createIndexWhenReady(db, QStringLiteral("idx_salesInvoices_customer_history"), QStringLiteral("salesInvoices"),
                         status + QStringList{QStringLiteral("customerId")},
                         QStringLiteral("(customerId, organizationId, branchId, invoiceDate, invoiceStatus)"));
    createIndexWhenReady(db, QStringLiteral("idx_purchaseInvoices_supplier_history"), QStringLiteral("purchaseInvoices"),
                         status + QStringList{QStringLiteral("supplierId")},
                         QStringLiteral("(supplierId, organizationId, branchId, invoiceDate, invoiceStatus)"));
    // The four columns compared for equality come first, then the date for ranges. The amount is
    // last, where it is carried along for sums without disturbing the date order.
    createIndexWhenReady(db, QStringLiteral("idx_partnerLedger_partner_date"), QStringLiteral("partnerLedger"),
                         {QStringLiteral("organizationId"), QStringLiteral("branchId"), QStringLiteral("partnerKind"),
                          QStringLiteral("partnerId"), QStringLiteral("entryDate"), QStringLiteral("amountSigned")},
                         QStringLiteral("(organizationId, branchId, partnerKind, partnerId, entryDate, amountSigned)"));
}
