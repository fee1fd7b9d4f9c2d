#include "storage/schema/product_sales_totals_schema.h"

#include "storage/schema/schema_columns.h"

#include <QStringList>

namespace {
const QString kSalesKey = QStringLiteral("organizationId, branchId, period, productId, warehouseId");
const QString kBranchKey = QStringLiteral("organizationId, branchId, period, productId");

// The two periods of a month: its year (the first four characters) and the
// month itself, as rows k.n of a two-row list.
const QString kSalesPeriods = QStringLiteral("(SELECT 4 AS n UNION ALL SELECT 7 AS n) k");

const QString kSalesCounted = QStringLiteral("COALESCE(%1.invoiceStatus, 'posted') NOT IN ('voided', 'quote')");

bool salesTableExists(QSqlDatabase& db, const char* table) {
    return !SchemaColumns::columns(db, QString::fromLatin1(table)).isEmpty();
}

QString keptMonthOf(const QString& stamp) { return ProductSalesTotalsSchema::monthOf(stamp); }

QString salesShare(const QString& value, int sign) {
    return (sign < 0 ? QStringLiteral("-(%1)") : QStringLiteral("(%1)")).arg(value);
}

// Adds (sign +1) or takes back (sign -1) one item row's share, to its
// month and its year, when its invoice counts: once under its warehouse and
// once in its branch's sums over every warehouse. The share itself is
// written in the update rather than read from excluded.column: SQLite's
// table rename rewrites "excluded" in a trigger into the table's name.
QString itemShare(const QString& row, int sign) {
    const QString lines = salesShare(QStringLiteral("1"), sign);
    const QString quantity = salesShare(QStringLiteral("COALESCE(%1.quantity, 0)").arg(row), sign);
    const QString revenue = salesShare(QStringLiteral("COALESCE(%1.lineTotal, 0)").arg(row), sign);
    const QString month = keptMonthOf(QStringLiteral("i.invoiceDate"));
    const QString counts = QStringLiteral("FROM salesInvoices i, %1 WHERE i.id = %2.invoiceId AND i.organizationId IS "
                                          "NOT NULL AND i.branchId IS NOT NULL AND %2.productId IS NOT NULL AND %3 IS "
                                          "NOT NULL AND %4")
                               .arg(kSalesPeriods, row, month, kSalesCounted.arg(QStringLiteral("i")));
    const QString added = QStringLiteral("DO UPDATE SET lines = lines + %1, quantity = quantity + %2, revenue = "
                                         "revenue + %3;")
                              .arg(lines, quantity, revenue);
    return QStringLiteral("INSERT INTO productSalesTotals (%1, lines, quantity, revenue) SELECT i.organizationId, "
                          "i.branchId, substr(%2, 1, k.n), %3.productId, COALESCE(i.warehouseId, ''), %4, %5, %6 "
                          "%7 ON CONFLICT(%1) %8 "
                          "INSERT INTO productSalesBranchTotals (%9, lines, quantity, revenue) SELECT "
                          "i.organizationId, i.branchId, substr(%2, 1, k.n), %3.productId, %4, %5, %6 %7 "
                          "ON CONFLICT(%9) %8")
        .arg(kSalesKey, month, row, lines, quantity, revenue, counts, added, kBranchKey);
}

// Adds or takes back the share of all items of one invoice row (an invoice
// written, voided, moved to another day or warehouse, deleted): the kept
// rows its items go to are made first, then each is changed by the sums of
// that product's items of the invoice. `branchMoves` is the condition under
// which the branch's sums change too (an invoice moved to another warehouse
// leaves them as they were).
QString invoiceShare(const QString& row, int sign, const QString& branchMoves = QStringLiteral("1")) {
    const QString month = keptMonthOf(row + QStringLiteral(".invoiceDate"));
    const QString counts = QStringLiteral("%1.organizationId IS NOT NULL AND %1.branchId IS NOT NULL AND %2 IS NOT "
                                          "NULL AND %3")
                               .arg(row, month, kSalesCounted.arg(row));
    const auto share = [&](const QString& table, const QString& key, const QString& keyOfRow, const QString& place,
                           const QString& when) {
        const QString ofProduct = QStringLiteral("FROM salesInvoiceItems it WHERE it.invoiceId = %1.id AND "
                                                 "it.productId = %2.productId")
                                      .arg(row, table);
        return QStringLiteral("INSERT INTO %1 (%2) SELECT DISTINCT %3.organizationId, %3.branchId, substr(%4, 1, "
                              "k.n), it.productId%5 FROM salesInvoiceItems it, %6 WHERE it.invoiceId = %3.id AND "
                              "it.productId IS NOT NULL AND %7 AND %8 ON CONFLICT(%2) DO NOTHING; "
                              "UPDATE %1 SET lines = lines + %9, quantity = quantity + %10, revenue = revenue + %11 "
                              "WHERE organizationId = %3.organizationId AND branchId = %3.branchId AND period IN "
                              "(substr(%4, 1, 4), %4)%12 AND productId IN (SELECT productId FROM salesInvoiceItems "
                              "WHERE invoiceId = %3.id) AND %7 AND %8;")
            .arg(table, key, row, month, keyOfRow, kSalesPeriods, counts, when,
                 salesShare(QStringLiteral("(SELECT COUNT(*) %1)").arg(ofProduct), sign),
                 salesShare(QStringLiteral("(SELECT COALESCE(SUM(it.quantity), 0) %1)").arg(ofProduct), sign),
                 salesShare(QStringLiteral("(SELECT COALESCE(SUM(it.lineTotal), 0) %1)").arg(ofProduct), sign), place);
    };
    return share(QStringLiteral("productSalesTotals"), kSalesKey,
                 QStringLiteral(", COALESCE(%1.warehouseId, '')").arg(row),
                 QStringLiteral(" AND warehouseId = COALESCE(%1.warehouseId, '')").arg(row), QStringLiteral("1")) +
           QLatin1Char(' ') +
           share(QStringLiteral("productSalesBranchTotals"), kBranchKey, QString(), QString(), branchMoves);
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

// Each branch's sums over its warehouses, from the kept rows per warehouse.
void fillBranchSales(QSqlDatabase& db) {
    SchemaColumns::exec(
        db, QStringLiteral("INSERT INTO productSalesBranchTotals (%1, lines, quantity, revenue) SELECT organizationId, "
                           "branchId, period, productId, SUM(lines), SUM(quantity), SUM(revenue) FROM "
                           "productSalesTotals GROUP BY organizationId, branchId, period, productId")
                .arg(kBranchKey));
}

void createTables(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS productSalesTotals ("
                            "organizationId TEXT NOT NULL, branchId TEXT NOT NULL, period TEXT NOT NULL, "
                            "productId TEXT NOT NULL, warehouseId TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, "
                            "quantity REAL NOT NULL DEFAULT 0, revenue REAL NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (organizationId, branchId, period, productId, warehouseId)) WITHOUT ROWID");
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS productSalesBranchTotals ("
                            "organizationId TEXT NOT NULL, branchId TEXT NOT NULL, period TEXT NOT NULL, "
                            "productId TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, "
                            "quantity REAL NOT NULL DEFAULT 0, revenue REAL NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (organizationId, branchId, period, productId)) WITHOUT ROWID");
}

const char* const kTriggers[] = {
    "trg_salesInvoiceItems_product_sales_insert", "trg_salesInvoiceItems_product_sales_delete",
    "trg_salesInvoiceItems_product_sales_update", "trg_salesInvoices_product_sales_insert",
    "trg_salesInvoices_product_sales_delete",     "trg_salesInvoices_product_sales_update",
};

void createTriggers(QSqlDatabase& db) {
    if (salesTableExists(db, "salesInvoiceItems")) {
        const QString t = QStringLiteral("salesInvoiceItems");
        salesTrigger(db, QString::fromLatin1(kTriggers[0]), QStringLiteral("INSERT"), t, {},
                     itemShare(QStringLiteral("NEW"), 1));
        salesTrigger(db, QString::fromLatin1(kTriggers[1]), QStringLiteral("DELETE"), t, {},
                     itemShare(QStringLiteral("OLD"), -1));
        const QStringList watched{QStringLiteral("invoiceId"), QStringLiteral("productId"), QStringLiteral("quantity"),
                                  QStringLiteral("lineTotal")};
        salesTrigger(db, QString::fromLatin1(kTriggers[2]),
                     QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")), t, salesChanged(watched),
                     itemShare(QStringLiteral("OLD"), -1) + QLatin1Char(' ') + itemShare(QStringLiteral("NEW"), 1));
    }
    if (salesTableExists(db, "salesInvoices")) {
        const QString t = QStringLiteral("salesInvoices");
        // Items written before their invoice count from when it arrives.
        salesTrigger(db, QString::fromLatin1(kTriggers[3]), QStringLiteral("INSERT"), t, {},
                     invoiceShare(QStringLiteral("NEW"), 1));
        salesTrigger(db, QString::fromLatin1(kTriggers[4]), QStringLiteral("DELETE"), t, {},
                     invoiceShare(QStringLiteral("OLD"), -1));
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
        // A move to another warehouse alone leaves the branch's sums.
        QStringList inBranch = placed;
        inBranch.removeAll(QStringLiteral("warehouseId"));
        const QString branchMoves = QStringLiteral("(%1 OR %2)").arg(salesChanged(inBranch), countChanged);
        salesTrigger(db, QString::fromLatin1(kTriggers[5]),
                     QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")), t,
                     salesChanged(placed) + QStringLiteral(" OR ") + countChanged,
                     invoiceShare(QStringLiteral("OLD"), -1, branchMoves) + QLatin1Char(' ') +
                         invoiceShare(QStringLiteral("NEW"), 1, branchMoves));
    }
}
} // namespace

void ProductSalesTotalsSchema::create(QSqlDatabase& db) {
    createTables(db);
    createTriggers(db);
    rebuild(db);
}

void ProductSalesTotalsSchema::addBranchTotals(QSqlDatabase& db) {
    if (!salesTableExists(db, "productSalesTotals")) {
        create(db);
        return;
    }
    createTables(db);
    for (const char* name : kTriggers) {
        SchemaColumns::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(name)));
    }
    createTriggers(db);
    SchemaColumns::exec(db, "DELETE FROM productSalesBranchTotals");
    fillBranchSales(db);
}

void ProductSalesTotalsSchema::rebuild(QSqlDatabase& db) {
    if (!salesTableExists(db, "productSalesTotals")) {
        return; // a file from before the kept sales
    }
    SchemaColumns::exec(db, "DELETE FROM productSalesTotals");
    fillSales(db);
    if (salesTableExists(db, "productSalesBranchTotals")) {
        SchemaColumns::exec(db, "DELETE FROM productSalesBranchTotals");
        fillBranchSales(db);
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
    return table == QLatin1String("productSalesTotals") || table == QLatin1String("productSalesBranchTotals");
}
