#include "storage/schema/product_sales_totals_schema.h"

#include "storage/counted_documents.h"
#include "storage/schema/schema_columns.h"

#include <QStringList>

namespace {
const QString kSalesKey = QStringLiteral("organizationId, branchId, period, productId, warehouseId");

// The two periods of a month: its year (the first four characters) and the
// month itself, as rows k.n of a two-row list.
const QString kSalesPeriods = QStringLiteral("(SELECT 4 AS n UNION ALL SELECT 7 AS n) k");

const QString kSalesCounted = CountedDocuments::sale(QStringLiteral("%1"));

bool salesTableExists(QSqlDatabase& db, const char* table) {
    return !SchemaColumns::columns(db, QString::fromLatin1(table)).isEmpty();
}

QString keptMonthOf(const QString& stamp) { return ProductSalesTotalsSchema::monthOf(stamp); }

QString salesShare(const QString& value, int sign) {
    return (sign < 0 ? QStringLiteral("-(%1)") : QStringLiteral("(%1)")).arg(value);
}

// Adds (sign +1) or takes back (sign -1) one item row's share, to its
// month and its year, when its invoice counts. The share itself is written
// in the update rather than read from excluded.column: SQLite's table
// rename rewrites "excluded" in a trigger into the table's name.
QString productItemShare(const QString& row, int sign) {
    const QString lines = salesShare(QStringLiteral("1"), sign);
    const QString quantity = salesShare(QStringLiteral("COALESCE(%1.quantity, 0)").arg(row), sign);
    const QString revenue = salesShare(QStringLiteral("COALESCE(%1.lineTotal, 0)").arg(row), sign);
    const QString month = keptMonthOf(QStringLiteral("i.invoiceDate"));
    return QStringLiteral("INSERT INTO productSalesTotals (%1, lines, quantity, revenue) SELECT i.organizationId, "
                          "i.branchId, substr(%2, 1, k.n), %3.productId, COALESCE(i.warehouseId, ''), %4, %5, %6 "
                          "FROM salesInvoices i, %7 WHERE i.id = %3.invoiceId AND i.organizationId IS NOT NULL AND "
                          "i.branchId IS NOT NULL AND %3.productId IS NOT NULL AND %2 IS NOT NULL AND %8 "
                          "ON CONFLICT(%1) DO UPDATE SET lines = lines + %4, quantity = quantity + %5, "
                          "revenue = revenue + %6;")
        .arg(kSalesKey, month, row, lines, quantity, revenue, kSalesPeriods, kSalesCounted.arg(QStringLiteral("i")));
}

// Adds or takes back the share of all items of one invoice row (an invoice
// written, voided, moved to another day or warehouse, deleted): the kept
// rows its items go to are made first, then each is changed by the sums of
// that product's items of the invoice.
QString productInvoiceShare(const QString& row, int sign) {
    const QString month = keptMonthOf(row + QStringLiteral(".invoiceDate"));
    const QString counts = QStringLiteral("%1.organizationId IS NOT NULL AND %1.branchId IS NOT NULL AND %2 IS NOT "
                                          "NULL AND %3")
                               .arg(row, month, kSalesCounted.arg(row));
    const QString ofProduct = QStringLiteral("FROM salesInvoiceItems it WHERE it.invoiceId = %1.id AND it.productId = "
                                             "productSalesTotals.productId")
                                  .arg(row);
    return QStringLiteral("INSERT INTO productSalesTotals (%1) SELECT DISTINCT %2.organizationId, %2.branchId, "
                          "substr(%3, 1, k.n), it.productId, COALESCE(%2.warehouseId, '') FROM salesInvoiceItems it, "
                          "%4 WHERE it.invoiceId = %2.id AND it.productId IS NOT NULL AND %5 "
                          "ON CONFLICT(%1) DO NOTHING; "
                          "UPDATE productSalesTotals SET lines = lines + %6, quantity = quantity + %7, "
                          "revenue = revenue + %8 WHERE organizationId = %2.organizationId AND branchId = "
                          "%2.branchId AND period IN (substr(%3, 1, 4), %3) AND warehouseId = COALESCE(%2.warehouseId, "
                          "'') AND productId IN (SELECT productId FROM salesInvoiceItems WHERE invoiceId = %2.id) AND "
                          "%5;")
        .arg(kSalesKey, row, month, kSalesPeriods, counts,
             salesShare(QStringLiteral("(SELECT COUNT(*) %1)").arg(ofProduct), sign),
             salesShare(QStringLiteral("(SELECT COALESCE(SUM(it.quantity), 0) %1)").arg(ofProduct), sign),
             salesShare(QStringLiteral("(SELECT COALESCE(SUM(it.lineTotal), 0) %1)").arg(ofProduct), sign));
}

void salesTrigger(QSqlDatabase& db, const QString& name, const QString& event, const QString& table, const QString& when,
             const QString& body) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3%4 BEGIN %5 END")
                                .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when,
                                     body));
}

// An update that leaves every watched column as it was writes nothing.
QString salesChanged(const QStringList& columns) {
    QStringList changed;
    for (const QString& c : columns) {
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
    }
    return changed.join(QStringLiteral(" OR "));
}

void fillSales(QSqlDatabase& db) {
    if (!salesTableExists(db, "salesInvoices") || !salesTableExists(db, "salesInvoiceItems")) {
        return;
    }
    // The months from the rows, then each year from its months.
    SchemaColumns::exec(
        db, QStringLiteral("INSERT INTO productSalesTotals (%1, lines, quantity, revenue) SELECT i.organizationId, "
                           "i.branchId, %2 AS keptMonth, it.productId, COALESCE(i.warehouseId, '') AS keptWarehouse, "
                           "COUNT(*), SUM(COALESCE(it.quantity, 0)), SUM(COALESCE(it.lineTotal, 0)) FROM salesInvoices "
                           "i JOIN salesInvoiceItems it ON it.invoiceId = i.id WHERE i.organizationId IS NOT NULL AND "
                           "i.branchId IS NOT NULL AND it.productId IS NOT NULL AND %2 IS NOT NULL AND %3 GROUP BY "
                           "i.organizationId, i.branchId, keptMonth, it.productId, keptWarehouse")
                .arg(kSalesKey, keptMonthOf(QStringLiteral("i.invoiceDate")), kSalesCounted.arg(QStringLiteral("i"))));
    SchemaColumns::exec(
        db, QStringLiteral("INSERT INTO productSalesTotals (%1, lines, quantity, revenue) SELECT organizationId, "
                           "branchId, substr(period, 1, 4) AS keptYear, productId, warehouseId, SUM(lines), "
                           "SUM(quantity), SUM(revenue) FROM productSalesTotals WHERE length(period) = 7 GROUP BY "
                           "organizationId, branchId, keptYear, productId, warehouseId")
                .arg(kSalesKey));
}
// The sales over all warehouses from the kept sales per warehouse, which
// hold the same lines (walked in their key's order, no sort).
void fillOverWarehouses(QSqlDatabase& db) {
    SchemaColumns::exec(db, "INSERT INTO productBranchSalesTotals (organizationId, branchId, period, productId, lines, "
                            "quantity, revenue) SELECT organizationId, branchId, period, productId, SUM(lines), "
                            "SUM(quantity), SUM(revenue) FROM productSalesTotals GROUP BY organizationId, branchId, "
                            "period, productId");
}

// Adds to the row over all warehouses of `row`'s key (NEW or OLD) the
// figures given as SQL expressions.
QString overWarehousesAdd(const QString& row, const QString& lines, const QString& quantity, const QString& revenue) {
    return QStringLiteral("INSERT INTO productBranchSalesTotals (organizationId, branchId, period, productId, lines, "
                          "quantity, revenue) VALUES (%1.organizationId, %1.branchId, %1.period, %1.productId, %2, %3, "
                          "%4) ON CONFLICT(organizationId, branchId, period, productId) DO UPDATE SET lines = lines + "
                          "%2, quantity = quantity + %3, revenue = revenue + %4;")
        .arg(row, lines, quantity, revenue);
}

// Adds (sign +1) or takes back (sign -1) one kept row's figures of a
// warehouse.
QString overWarehousesShare(const QString& row, int sign) {
    return overWarehousesAdd(row, salesShare(row + QStringLiteral(".lines"), sign),
                             salesShare(row + QStringLiteral(".quantity"), sign),
                             salesShare(row + QStringLiteral(".revenue"), sign));
}

// The sales over all warehouses follow the kept rows per warehouse: each
// change of one (the triggers of the invoices and items upsert them) moves
// the same figures, with no second look at the invoice.
void overWarehousesTriggers(QSqlDatabase& db) {
    const QString t = QStringLiteral("productSalesTotals");
    salesTrigger(db, QStringLiteral("trg_productSalesTotals_over_warehouses_insert"), QStringLiteral("INSERT"), t, {},
                 overWarehousesShare(QStringLiteral("NEW"), 1));
    salesTrigger(db, QStringLiteral("trg_productSalesTotals_over_warehouses_delete"), QStringLiteral("DELETE"), t, {},
                 overWarehousesShare(QStringLiteral("OLD"), -1));
    // A change of the figures alone (every upsert) moves their difference;
    // a change of the key takes the old row back and adds the new one.
    const QString sameKey = QStringLiteral("OLD.organizationId IS NEW.organizationId AND OLD.branchId IS NEW.branchId "
                                           "AND OLD.period IS NEW.period AND OLD.productId IS NEW.productId");
    salesTrigger(db, QStringLiteral("trg_productSalesTotals_over_warehouses_update"), QStringLiteral("UPDATE"), t,
                 sameKey,
                 overWarehousesAdd(QStringLiteral("NEW"), QStringLiteral("(NEW.lines - OLD.lines)"),
                                   QStringLiteral("(NEW.quantity - OLD.quantity)"),
                                   QStringLiteral("(NEW.revenue - OLD.revenue)")));
    salesTrigger(db, QStringLiteral("trg_productSalesTotals_over_warehouses_move"), QStringLiteral("UPDATE"), t,
                 QStringLiteral("NOT (%1)").arg(sameKey),
                 overWarehousesShare(QStringLiteral("OLD"), -1) + QLatin1Char(' ') +
                     overWarehousesShare(QStringLiteral("NEW"), 1));
}
} // namespace

void ProductSalesTotalsSchema::create(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS productSalesTotals ("
                            "organizationId TEXT NOT NULL, branchId TEXT NOT NULL, period TEXT NOT NULL, "
                            "productId TEXT NOT NULL, warehouseId TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, "
                            "quantity REAL NOT NULL DEFAULT 0, revenue REAL NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (organizationId, branchId, period, productId, warehouseId)) WITHOUT ROWID");
    if (salesTableExists(db, "salesInvoiceItems")) {
        const QString t = QStringLiteral("salesInvoiceItems");
        salesTrigger(db, QStringLiteral("trg_salesInvoiceItems_product_sales_insert"), QStringLiteral("INSERT"), t, {},
                productItemShare(QStringLiteral("NEW"), 1));
        salesTrigger(db, QStringLiteral("trg_salesInvoiceItems_product_sales_delete"), QStringLiteral("DELETE"), t, {},
                productItemShare(QStringLiteral("OLD"), -1));
        const QStringList watched{QStringLiteral("invoiceId"), QStringLiteral("productId"), QStringLiteral("quantity"),
                                  QStringLiteral("lineTotal")};
        salesTrigger(db, QStringLiteral("trg_salesInvoiceItems_product_sales_update"),
                QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")), t, salesChanged(watched),
                productItemShare(QStringLiteral("OLD"), -1) + QLatin1Char(' ') + productItemShare(QStringLiteral("NEW"), 1));
    }
    if (salesTableExists(db, "salesInvoices")) {
        const QString t = QStringLiteral("salesInvoices");
        // Items written before their invoice count from when it arrives.
        salesTrigger(db, QStringLiteral("trg_salesInvoices_product_sales_insert"), QStringLiteral("INSERT"), t, {},
                productInvoiceShare(QStringLiteral("NEW"), 1));
        salesTrigger(db, QStringLiteral("trg_salesInvoices_product_sales_delete"), QStringLiteral("DELETE"), t, {},
                productInvoiceShare(QStringLiteral("OLD"), -1));
        const QStringList watched{QStringLiteral("id"),          QStringLiteral("organizationId"),
                                  QStringLiteral("branchId"),    QStringLiteral("invoiceDate"),
                                  QStringLiteral("invoiceStatus"), QStringLiteral("warehouseId")};
        // A status change between two counted states (a draft posted) moves
        // nothing: only a change of whether the invoice counts does, so the
        // posting of every sale does not take back and add again each line.
        QStringList placed = watched;
        placed.removeAll(QStringLiteral("invoiceStatus"));
        const QString countChanged = QStringLiteral("(%1) IS NOT (%2)")
                                         .arg(kSalesCounted.arg(QStringLiteral("OLD")),
                                              kSalesCounted.arg(QStringLiteral("NEW")));
        salesTrigger(db, QStringLiteral("trg_salesInvoices_product_sales_update"),
                QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")), t,
                salesChanged(placed) + QStringLiteral(" OR ") + countChanged,
                productInvoiceShare(QStringLiteral("OLD"), -1) + QLatin1Char(' ') + productInvoiceShare(QStringLiteral("NEW"), 1));
    }
    rebuild(db);
}

void ProductSalesTotalsSchema::createOverWarehouses(QSqlDatabase& db) {
    if (!salesTableExists(db, "productSalesTotals")) {
        create(db); // a file whose kept sales were dropped: the whole set again
    }
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS productBranchSalesTotals ("
                            "organizationId TEXT NOT NULL, branchId TEXT NOT NULL, period TEXT NOT NULL, "
                            "productId TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, "
                            "quantity REAL NOT NULL DEFAULT 0, revenue REAL NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (organizationId, branchId, period, productId)) WITHOUT ROWID");
    SchemaColumns::exec(db, "DELETE FROM productBranchSalesTotals");
    fillOverWarehouses(db);
    overWarehousesTriggers(db);
}

void ProductSalesTotalsSchema::rebuild(QSqlDatabase& db) {
    if (!salesTableExists(db, "productSalesTotals")) {
        return; // a file from before the kept sales
    }
    SchemaColumns::exec(db, "DELETE FROM productSalesTotals");
    fillSales(db);
    // Summed again from the rows per warehouse, whatever their triggers
    // (when there are any yet) moved meanwhile.
    if (salesTableExists(db, "productBranchSalesTotals")) {
        SchemaColumns::exec(db, "DELETE FROM productBranchSalesTotals");
        fillOverWarehouses(db);
    }
}

// A month holds exactly the stamps a text range from its first midnight
// (YYYY-MM-01T00:00:00.000) up to the next month's takes: "2026-03" itself
// sorts before March's first midnight and is February's.
QString ProductSalesTotalsSchema::monthOf(const QString& stamp) {
    return QStringLiteral("(CASE WHEN strftime('%Y-%m', substr(%1, 1, 7) || '-01') IS NOT substr(%1, 1, 7) THEN NULL "
                          "WHEN %1 >= substr(%1, 1, 7) || '-01T00:00:00.000' THEN substr(%1, 1, 7) "
                          "ELSE strftime('%Y-%m', substr(%1, 1, 7) || '-01', '-1 month') END)")
        .arg(stamp);
}

bool ProductSalesTotalsSchema::isKeptTable(const QString& table) {
    return table == QLatin1String("productSalesTotals") || table == QLatin1String("productBranchSalesTotals");
}
