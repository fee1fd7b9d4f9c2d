/*
 * Builds the SQLite tables and indexes for sales and purchase invoices, their returns, and the
 * payments around them. The sales and purchase sides share SQL builders that take the table name
 * and the one or two column names that differ, and the class methods hand the finished statement
 * to SchemaColumns::exec. The indexes refer to tables made by other methods, so the table methods
 * have to run before the index methods. Every CREATE carries IF NOT EXISTS, so a repeated run
 * leaves existing objects as they are. The one method that changes stored rows is the one that
 * makes invoice numbers unique.
 */
#include "storage/schema/invoice_schema.h"

#include "storage/database_migrate_log.h"
#include "storage/schema/catalog_schema.h"
#include "storage/schema/schema_columns.h"
#include "storage/sql.h"

namespace {
// Joins constant SQL pieces around the partner column, so the commas and spaces at the edges of
// each piece are part of the syntax: partnerColumn is followed by " TEXT, " with its leading
// space. With withPriceList the table has 22 columns and priceListId is the 20th; without it there
// are 21 and appliedTaxesJson takes the 20th place, so statements should name columns rather than
// count on positions. A column added here reaches new tables alone, because IF NOT EXISTS does not
// alter a table that is already there.
QString invoiceTable(const QString& table, const QString& partnerColumn, bool withPriceList) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table +
           QStringLiteral(" ("
                          "id TEXT PRIMARY KEY, "
                          "organizationId TEXT NOT NULL, "
                          "branchId TEXT NOT NULL, ") +
           partnerColumn +
           QStringLiteral(" TEXT, "
                          "invoiceDate TEXT NOT NULL, "
                          "total REAL NOT NULL, "
                          "paymentType TEXT NOT NULL, "
                          "invoiceStatus TEXT NOT NULL DEFAULT 'posted', "
                          "createdBy TEXT NOT NULL, "
                          "notes TEXT, "
                          "discountAmount REAL NOT NULL DEFAULT 0, "
                          "taxPercent REAL NOT NULL DEFAULT 0, "
                          "lineSubtotal REAL NOT NULL DEFAULT 0, "
                          "totalsFormat INTEGER NOT NULL DEFAULT 0, "
                          "paidAmount REAL NOT NULL DEFAULT 0, "
                          "invoiceNumber INTEGER, "
                          "postedAt TEXT, "
                          "transactionVersion INTEGER NOT NULL DEFAULT 0, "
                          "rowVersion INTEGER NOT NULL DEFAULT 1, ") +
           (withPriceList ? QStringLiteral("priceListId TEXT, ") : QString()) +
           QStringLiteral("appliedTaxesJson TEXT, "
                          "warehouseId TEXT)");
}

// A line carries no organization or branch of its own; its scope is found through invoiceId. No
// foreign key is declared, so SQLite does not remove the lines when their invoice is deleted, and
// whoever deletes an invoice must deal with them. entryUnitName and toBaseFactor may be NULL, so a
// reader has to cope with lines that have neither.
QString itemTable(const QString& table, const QString& priceColumn) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table +
           QStringLiteral(" ("
                          "id TEXT PRIMARY KEY, "
                          "invoiceId TEXT NOT NULL, "
                          "productId TEXT NOT NULL, "
                          "quantity REAL NOT NULL, ") +
           priceColumn +
           QStringLiteral(" REAL NOT NULL, "
                          "lineTotal REAL NOT NULL, "
                          "entryUnitName TEXT, "
                          "toBaseFactor REAL)");
}

// A return inserted without a status starts as 'draft', whereas invoiceTable defaults to 'posted';
// an insert that leaves the status out therefore means opposite things in the two tables.
// originalInvoiceId may be NULL, which allows a return that names no invoice. The partner column
// may be NULL as well.
QString returnTable(const QString& table, const QString& partnerColumn) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table +
           QStringLiteral(" ("
                          "id TEXT PRIMARY KEY, "
                          "organizationId TEXT NOT NULL, "
                          "branchId TEXT NOT NULL, ") +
           partnerColumn +
           QStringLiteral(" TEXT, "
                          "originalInvoiceId TEXT, "
                          "returnDate TEXT NOT NULL, "
                          "total REAL NOT NULL, "
                          "refundPaymentType TEXT NOT NULL, "
                          "notes TEXT, "
                          "createdBy TEXT NOT NULL, "
                          "returnStatus TEXT NOT NULL DEFAULT 'draft', "
                          "transactionVersion INTEGER NOT NULL DEFAULT 0, "
                          "rowVersion INTEGER NOT NULL DEFAULT 1, "
                          "postedAt TEXT, "
                          "lineSubtotal REAL NOT NULL DEFAULT 0, "
                          "discountAmount REAL NOT NULL DEFAULT 0, "
                          "taxPercent REAL NOT NULL DEFAULT 0, "
                          "paidAmount REAL NOT NULL DEFAULT 0, "
                          "returnReason TEXT)");
}

// Lines hang on returnId, not invoiceId, so the invoice a returned line belongs to is reached
// through the return's originalInvoiceId. Unlike itemTable, there are no columns for the entry
// unit or its factor.
QString returnItemTable(const QString& table, const QString& priceColumn) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table +
           QStringLiteral(" ("
                          "id TEXT PRIMARY KEY, "
                          "returnId TEXT NOT NULL, "
                          "productId TEXT NOT NULL, "
                          "quantity REAL NOT NULL, ") +
           priceColumn +
           QStringLiteral(" REAL NOT NULL, "
                          "lineTotal REAL NOT NULL)");
}

// The partner column is NOT NULL here, while invoices and returns accept a missing partner: a
// payment without a customer or supplier is refused by the table itself. A row inserted without a
// status or a method becomes a 'draft' paid in 'cash'.
QString paymentTable(const QString& table, const QString& partnerColumn) {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table +
           QStringLiteral(" ("
                          "id TEXT PRIMARY KEY, "
                          "organizationId TEXT NOT NULL, "
                          "branchId TEXT NOT NULL, ") +
           partnerColumn +
           QStringLiteral(" TEXT NOT NULL, "
                          "amount REAL NOT NULL, "
                          "paymentDate TEXT NOT NULL, "
                          "paymentMethod TEXT NOT NULL DEFAULT 'cash', "
                          "voucherNumber TEXT, "
                          "notes TEXT, "
                          "createdBy TEXT NOT NULL, "
                          "paymentStatus TEXT NOT NULL DEFAULT 'draft', "
                          "transactionVersion INTEGER NOT NULL DEFAULT 0, "
                          "rowVersion INTEGER NOT NULL DEFAULT 1, "
                          "postedAt TEXT)");
}
} // namespace

// Passing true adds priceListId; the purchase table is built without it, so a query written for
// both tables cannot select that column.
void InvoiceSchema::createSalesInvoices(QSqlDatabase& db) {
    SchemaColumns::exec(db, invoiceTable(QStringLiteral("salesInvoices"), QStringLiteral("customerId"), true));
}
void InvoiceSchema::createSalesInvoiceItems(QSqlDatabase& db) {
    SchemaColumns::exec(db, itemTable(QStringLiteral("salesInvoiceItems"), QStringLiteral("unitPrice")));
}
void InvoiceSchema::createPurchaseInvoices(QSqlDatabase& db) {
    SchemaColumns::exec(db, invoiceTable(QStringLiteral("purchaseInvoices"), QStringLiteral("supplierId"), false));
}
void InvoiceSchema::createPurchaseInvoiceItems(QSqlDatabase& db) {
    SchemaColumns::exec(db, itemTable(QStringLiteral("purchaseInvoiceItems"), QStringLiteral("unitCost")));
}
// Equality on organization and branch followed by a date range reads one continuous stretch of
// this index, already in date order. Putting invoiceDate first would mix the branches within each
// day.
void InvoiceSchema::createSalesIndexes(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_scope "
                                           "ON salesInvoices(organizationId, branchId, invoiceDate)"));
}
void InvoiceSchema::createPurchaseIndexes(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_scope "
                                           "ON purchaseInvoices(organizationId, branchId, invoiceDate)"));
}
void InvoiceSchema::createSalesReturns(QSqlDatabase& db) {
    SchemaColumns::exec(db, returnTable(QStringLiteral("salesReturns"), QStringLiteral("customerId")));
}
void InvoiceSchema::createSalesReturnItems(QSqlDatabase& db) {
    SchemaColumns::exec(db, returnItemTable(QStringLiteral("salesReturnItems"), QStringLiteral("unitPrice")));
}
void InvoiceSchema::createPurchaseReturns(QSqlDatabase& db) {
    SchemaColumns::exec(db, returnTable(QStringLiteral("purchaseReturns"), QStringLiteral("supplierId")));
}
void InvoiceSchema::createPurchaseReturnItems(QSqlDatabase& db) {
    SchemaColumns::exec(db, returnItemTable(QStringLiteral("purchaseReturnItems"), QStringLiteral("unitCost")));
}
// One table serves both sides, so invoiceId cannot point to a single parent table: invoiceKind
// tells which kind of invoice is meant, and no foreign key covers the pair. Organization and
// branch do have references, which SQLite enforces when foreign keys are switched on for the
// connection. lineOrder is 0 unless given and is not unique, so splits saved without it have no
// defined order among themselves.
void InvoiceSchema::createInvoicePaymentSplits(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS invoice_payment_splits ("
                                           "id TEXT PRIMARY KEY, "
                                           "organizationId TEXT NOT NULL REFERENCES organizations(id), "
                                           "branchId TEXT NOT NULL REFERENCES branches(id), "
                                           "invoiceKind TEXT NOT NULL, "
                                           "invoiceId TEXT NOT NULL, "
                                           "paymentType TEXT NOT NULL, "
                                           "amount REAL NOT NULL, "
                                           "lineOrder INTEGER NOT NULL DEFAULT 0)"));
    // The kind is part of the key because an id is unique within its own invoice table, not across
    // the two; lookups should give both values.
    SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_invoice_payment_splits_invoice "
                                           "ON invoice_payment_splits(invoiceKind, invoiceId)"));
}
void InvoiceSchema::createCustomerPayments(QSqlDatabase& db) {
    SchemaColumns::exec(db, paymentTable(QStringLiteral("customerPayments"), QStringLiteral("customerId")));
}
void InvoiceSchema::createSupplierPayments(QSqlDatabase& db) {
    SchemaColumns::exec(db, paymentTable(QStringLiteral("supplierPayments"), QStringLiteral("supplierId")));
}
// Covers both payment tables in one call, so customerPayments and supplierPayments must both exist
// by then.
void InvoiceSchema::createPaymentIndexes(QSqlDatabase& db) {
    SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_customer_payments_scope "
                                           "ON customerPayments(organizationId, branchId, paymentDate)"));
    SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_supplier_payments_scope "
                                           "ON supplierPayments(organizationId, branchId, paymentDate)"));
}

// The table name goes into the index name as well, since SQLite index names are shared by the
// whole database and two tables cannot use the same one.
void InvoiceSchema::createReturnIndexes(QSqlDatabase& db) {
    for (const char* table : {"salesReturns", "purchaseReturns"}) {
        const QString t = QString::fromLatin1(table);
        // A single arg call replaces each %1 in the text: for "salesReturns" this gives
        // idx_salesReturns_original ON salesReturns(originalInvoiceId).
        SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_%1_original ON %1(originalInvoiceId)").arg(t));
        SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_%1_scope ON %1(organizationId, branchId, returnDate)").arg(t));
    }
}

// Needs the four line tables to exist, as no check is made here. Each gets one index by its parent
// document and one by product, so loading a document and finding a product's lines both avoid a
// full scan.
void InvoiceSchema::ensureInvoiceItemAndBarcodeIndexes(QSqlDatabase& db) {
    const char* indexes[] = {
        "CREATE INDEX IF NOT EXISTS idx_sales_invoice_items_invoice ON salesInvoiceItems(invoiceId)",
        "CREATE INDEX IF NOT EXISTS idx_sales_invoice_items_product ON salesInvoiceItems(productId)",
        "CREATE INDEX IF NOT EXISTS idx_purchase_invoice_items_invoice ON purchaseInvoiceItems(invoiceId)",
        "CREATE INDEX IF NOT EXISTS idx_purchase_invoice_items_product ON purchaseInvoiceItems(productId)",
        "CREATE INDEX IF NOT EXISTS idx_sales_return_items_return ON salesReturnItems(returnId)",
        "CREATE INDEX IF NOT EXISTS idx_sales_return_items_product ON salesReturnItems(productId)",
        "CREATE INDEX IF NOT EXISTS idx_purchase_return_items_return ON purchaseReturnItems(returnId)",
        "CREATE INDEX IF NOT EXISTS idx_purchase_return_items_product ON purchaseReturnItems(productId)",
    };
    for (const char* sql : indexes) {
        SchemaColumns::exec(db, QString::fromLatin1(sql));
    }
    CatalogSchema::createSaleUnitBarcodeIndex(db);
}

// Works on one table at a time in a fixed order: plain index, search for shared numbers,
// renumbering, unique index. The unique index has to come last, because SQLite refuses to build it
// while two live rows still share a number. Once it stands, later runs find nothing to renumber.
void InvoiceSchema::createInvoiceNumberIndexes(QSqlDatabase& db) {
    const struct {
        const char* table;
        const char* numberIndex;
        const char* liveIndex;
    } tables[] = {{"salesInvoices", "idx_sales_number", "uq_sales_live_number"},
                  {"purchaseInvoices", "idx_purchase_number", "uq_purchase_live_number"}};
    for (const auto& t : tables) {
        const QString table = QString::fromLatin1(t.table);
        // A table that was already there without invoiceNumber keeps that shape, and an index on a
        // missing column would fail. Skipping with continue still lets the other table be handled.
        if (!SchemaColumns::hasColumn(db, table, QStringLiteral("invoiceNumber"))) {
            continue;
        }
        // Built before the search so that the EXISTS test and the MAX query below can both look up
        // a branch's numbers through it. It is not unique and covers voided invoices too.
        SchemaColumns::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(organizationId, branchId, invoiceNumber)")
                                    .arg(QString::fromLatin1(t.numberIndex), table));
        // Used both for the search and as the condition of the unique index, so the rows repaired
        // are exactly those the index will hold. IS NOT counts a NULL status as live, where !=
        // would give NULL and drop the row. The subquery spells out the status rule again for its
        // own alias, so a change here must be made there too.
        const QString live = QStringLiteral("invoiceNumber IS NOT NULL AND invoiceStatus IS NOT 'voided'");
        // Every live row after the first of its number, in the order written.
        const auto later = Sql::rows(
            db, QStringLiteral("SELECT id, organizationId, branchId, invoiceNumber FROM %1 AS h WHERE %2 AND EXISTS "
                               "(SELECT 1 FROM %1 AS o WHERE o.organizationId = h.organizationId AND o.branchId = "
                               "h.branchId AND o.invoiceNumber = h.invoiceNumber AND o.invoiceStatus IS NOT 'voided' "
                               "AND o.rowid < h.rowid) ORDER BY h.rowid")
                    .arg(table, live));
        // The list was read before any update, and the highest number is read anew for each row.
        // With live invoices numbered 5, 5, 5 and 7 in one branch, the list holds the second and
        // third 5: the second finds 7 and becomes 8, the third then finds 8 and becomes 9. Reading
        // the maximum once before the loop would give both the number 8.
        for (const QVariantMap& r : later) {
            const QVariant org = r.value(QStringLiteral("organizationId"));
            const QVariant branch = r.value(QStringLiteral("branchId"));
            // Voided invoices count here although the unique index ignores them, so a new number
            // also lies past those a voided invoice still shows.
            const auto highest =
                Sql::scalar(db, QStringLiteral("SELECT MAX(invoiceNumber) FROM %1 WHERE organizationId = ? AND branchId = ?")
                                    .arg(table),
                            {org, branch});
            const qint64 number = (highest && !highest->isNull() ? highest->toLongLong() : 0) + 1;
            Sql::run(db, QStringLiteral("UPDATE %1 SET invoiceNumber = ? WHERE id = ?").arg(table),
                     {number, r.value(QStringLiteral("id"))});
            // The old number comes from the row as read before the update, so the log holds both
            // values. The five texts go in through one arg call, which does not search inserted
            // text for markers; an id containing "%3" stays as it is.
            DatabaseMigrateLog::write(QStringLiteral("%1 %2: number %3 was shared, now %4 (branch %5)")
                                          .arg(table, r.value(QStringLiteral("id")).toString(),
                                               r.value(QStringLiteral("invoiceNumber")).toString(),
                                               QString::number(number), branch.toString()));
        }
        // The condition leaves out voided rows and rows without a number, so a voided invoice may
        // keep a number that a live one uses, and unnumbered invoices never clash. From here on,
        // an insert or update that would give two live invoices of a branch the same number fails.
        SchemaColumns::exec(db, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2(organizationId, branchId, "
                                               "invoiceNumber) WHERE %3")
                                    .arg(QString::fromLatin1(t.liveIndex), table, live));
    }
}
