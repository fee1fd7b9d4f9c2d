#include "storage/schema/customer_product_sales_schema.h"

#include "foundation/local_timestamp.h"
#include "storage/counted_documents.h"
#include "storage/schema/product_sales_totals_schema.h"
#include "storage/schema/schema_columns.h"
#include "storage/sql.h"

#include <QDate>
#include <QMap>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {
const QString kCpsTable = QStringLiteral("customerProductSalesTotals");
const QString kCpsKey = QStringLiteral("organizationId, branchId, customerId, period, productId");

const QString kCpsCounted = CountedDocuments::sale(QStringLiteral("%1"));

bool cpsTableExists(QSqlDatabase& db, const QString& table) { return !SchemaColumns::columns(db, table).isEmpty(); }

QString cpsMonthOf(const QString& row) {
    return ProductSalesTotalsSchema::monthOf(row + QStringLiteral(".invoiceDate"));
}

QString cpsShare(const QString& value, int sign) {
    return (sign < 0 ? QStringLiteral("-(%1)") : QStringLiteral("(%1)")).arg(value);
}

// Whether an invoice row counts and has a place: a scope, a customer and a
// stamp that names a calendar month.
QString cpsInvoiceCounts(const QString& row) {
    return QStringLiteral("%1.organizationId IS NOT NULL AND %1.branchId IS NOT NULL AND %1.customerId IS NOT NULL AND "
                          "%2 IS NOT NULL AND %3")
        .arg(row, cpsMonthOf(row), kCpsCounted.arg(row));
}

// Adds (sign +1) or takes back (sign -1) one item row's share to its
// invoice's month, when its invoice counts. The share is written in the
// update rather than read from excluded.column: SQLite's table rename
// rewrites "excluded" in a trigger into the table's name.
QString cpsItemShare(const QString& row, int sign) {
    const QString lines = cpsShare(QStringLiteral("1"), sign);
    const QString quantity = cpsShare(QStringLiteral("COALESCE(%1.quantity, 0)").arg(row), sign);
    const QString revenue = cpsShare(QStringLiteral("COALESCE(%1.lineTotal, 0)").arg(row), sign);
    return QStringLiteral("INSERT INTO customerProductSalesTotals (%1, lines, quantity, revenue) SELECT "
                          "i.organizationId, i.branchId, i.customerId, %2, %3.productId, %4, %5, %6 FROM salesInvoices "
                          "i WHERE i.id = %3.invoiceId AND %3.productId IS NOT NULL AND %7 ON CONFLICT(%1) DO UPDATE "
                          "SET lines = lines + %4, quantity = quantity + %5, revenue = revenue + %6;")
        .arg(kCpsKey, cpsMonthOf(QStringLiteral("i")), row, lines, quantity, revenue,
             cpsInvoiceCounts(QStringLiteral("i")));
}

// Adds or takes back the share of all items of one invoice row (written,
// voided, moved to another day, branch or customer, deleted): the kept rows
// its items go to are made first, then each is changed by the sums of that
// product's items of the invoice.
QString cpsInvoiceShare(const QString& row, int sign) {
    const QString month = cpsMonthOf(row);
    const QString ofProduct = QStringLiteral("FROM salesInvoiceItems it WHERE it.invoiceId = %1.id AND it.productId = "
                                             "customerProductSalesTotals.productId")
                                  .arg(row);
    return QStringLiteral("INSERT INTO customerProductSalesTotals (%1) SELECT DISTINCT %2.organizationId, "
                          "%2.branchId, %2.customerId, %3, it.productId FROM salesInvoiceItems it WHERE it.invoiceId = "
                          "%2.id AND it.productId IS NOT NULL AND %4 ON CONFLICT(%1) DO NOTHING; "
                          "UPDATE customerProductSalesTotals SET lines = lines + %5, quantity = quantity + %6, "
                          "revenue = revenue + %7 WHERE organizationId = %2.organizationId AND branchId = %2.branchId "
                          "AND customerId = %2.customerId AND period = %3 AND productId IN (SELECT productId FROM "
                          "salesInvoiceItems WHERE invoiceId = %2.id) AND %4;")
        .arg(kCpsKey, row, month, cpsInvoiceCounts(row),
             cpsShare(QStringLiteral("(SELECT COUNT(*) %1)").arg(ofProduct), sign),
             cpsShare(QStringLiteral("(SELECT COALESCE(SUM(it.quantity), 0) %1)").arg(ofProduct), sign),
             cpsShare(QStringLiteral("(SELECT COALESCE(SUM(it.lineTotal), 0) %1)").arg(ofProduct), sign));
}

void cpsTrigger(QSqlDatabase& db, const QString& name, const QString& event, const QString& table, const QString& when,
             const QString& body) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3%4 BEGIN %5 END")
                                .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when,
                                     body));
}

// An update that leaves every watched column as it was writes nothing.
QString cpsChanged(const QStringList& columns) {
    QStringList out;
    for (const QString& c : columns) {
        out << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
    }
    return out.join(QStringLiteral(" OR "));
}

// The counted item lines of the invoices that also meet `where`, summed
// per kept row: organizationId, branchId, customerId, keptMonth, productId,
// lines, quantity, revenue.
QString cpsRowsOfItems(const QString& where) {
    return QStringLiteral("SELECT i.organizationId, i.branchId, i.customerId, %1 AS keptMonth, it.productId, COUNT(*), "
                          "SUM(COALESCE(it.quantity, 0)), SUM(COALESCE(it.lineTotal, 0)) FROM salesInvoices i JOIN "
                          "salesInvoiceItems it ON it.invoiceId = i.id WHERE %2 AND %3 GROUP BY i.organizationId, "
                          "i.branchId, i.customerId, keptMonth, it.productId")
        .arg(cpsMonthOf(QStringLiteral("i")), cpsInvoiceCounts(QStringLiteral("i")), where);
}

void cpsFill(QSqlDatabase& db) {
    if (!cpsTableExists(db, QStringLiteral("salesInvoices")) || !cpsTableExists(db, QStringLiteral("salesInvoiceItems"))) {
        return;
    }
    SchemaColumns::exec(db, QStringLiteral("INSERT INTO customerProductSalesTotals (%1, lines, quantity, revenue) ")
                                    .arg(kCpsKey) +
                                cpsRowsOfItems(QStringLiteral("it.productId IS NOT NULL")));
}

struct CpsMonthSums {
    qint64 lines = 0;
    double quantity = 0;
    double revenue = 0;
};

bool cpsSameAmount(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); }

} // namespace

void CustomerProductSalesSchema::create(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS customerProductSalesTotals ("
                            "organizationId TEXT NOT NULL, branchId TEXT NOT NULL, customerId TEXT NOT NULL, "
                            "period TEXT NOT NULL, productId TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, "
                            "quantity REAL NOT NULL DEFAULT 0, revenue REAL NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (organizationId, branchId, customerId, period, productId)) WITHOUT ROWID");
    if (cpsTableExists(db, QStringLiteral("salesInvoiceItems"))) {
        const QString t = QStringLiteral("salesInvoiceItems");
        cpsTrigger(db, QStringLiteral("trg_salesInvoiceItems_customer_products_insert"), QStringLiteral("INSERT"), t, {},
                cpsItemShare(QStringLiteral("NEW"), 1));
        cpsTrigger(db, QStringLiteral("trg_salesInvoiceItems_customer_products_delete"), QStringLiteral("DELETE"), t, {},
                cpsItemShare(QStringLiteral("OLD"), -1));
        const QStringList watched{QStringLiteral("invoiceId"), QStringLiteral("productId"), QStringLiteral("quantity"),
                                  QStringLiteral("lineTotal")};
        cpsTrigger(db, QStringLiteral("trg_salesInvoiceItems_customer_products_update"),
                QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")), t, cpsChanged(watched),
                cpsItemShare(QStringLiteral("OLD"), -1) + QLatin1Char(' ') + cpsItemShare(QStringLiteral("NEW"), 1));
    }
    if (cpsTableExists(db, QStringLiteral("salesInvoices"))) {
        const QString t = QStringLiteral("salesInvoices");
        // Items written before their invoice count from when it arrives.
        cpsTrigger(db, QStringLiteral("trg_salesInvoices_customer_products_insert"), QStringLiteral("INSERT"), t, {},
                cpsInvoiceShare(QStringLiteral("NEW"), 1));
        cpsTrigger(db, QStringLiteral("trg_salesInvoices_customer_products_delete"), QStringLiteral("DELETE"), t, {},
                cpsInvoiceShare(QStringLiteral("OLD"), -1));
        const QStringList watched{QStringLiteral("id"),          QStringLiteral("organizationId"),
                                  QStringLiteral("branchId"),    QStringLiteral("customerId"),
                                  QStringLiteral("invoiceDate"), QStringLiteral("invoiceStatus")};
        // A status change between two counted states (a draft posted) moves
        // nothing: only a change of whether the invoice counts does.
        QStringList placed = watched;
        placed.removeAll(QStringLiteral("invoiceStatus"));
        const QString countChanged =
            QStringLiteral("(%1) IS NOT (%2)").arg(kCpsCounted.arg(QStringLiteral("OLD")), kCpsCounted.arg(QStringLiteral("NEW")));
        cpsTrigger(db, QStringLiteral("trg_salesInvoices_customer_products_update"),
                QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")), t,
                cpsChanged(placed) + QStringLiteral(" OR ") + countChanged,
                cpsInvoiceShare(QStringLiteral("OLD"), -1) + QLatin1Char(' ') + cpsInvoiceShare(QStringLiteral("NEW"), 1));
    }
    rebuild(db);
}

void CustomerProductSalesSchema::rebuild(QSqlDatabase& db) {
    if (!cpsTableExists(db, kCpsTable)) {
        return; // a file from before the kept customer product sales
    }
    SchemaColumns::exec(db, "DELETE FROM customerProductSalesTotals");
    cpsFill(db);
}

QStringList CustomerProductSalesSchema::disagreements(QSqlDatabase& db, const QString& first) {
    QStringList out;
    if (!cpsTableExists(db, kCpsTable) || !cpsTableExists(db, QStringLiteral("salesInvoices")) ||
        !cpsTableExists(db, QStringLiteral("salesInvoiceItems"))) {
        return out;
    }
    // Kept: every row of the months from the first on, however it got
    // there. Rows: a stamp kept under one of those months sorts at or after
    // the first month's own text, so the stamps from there on are grouped
    // and a month before the first (a bare "YYYY-MM" stamp) left out.
    QMap<QString, CpsMonthSums> kept;
    QSqlQuery k = Sql::exec(db,
                            QStringLiteral("SELECT period, SUM(lines), SUM(quantity), SUM(revenue) FROM "
                                           "customerProductSalesTotals WHERE period >= ? GROUP BY period"),
                            {first});
    while (k.next()) {
        kept.insert(k.value(0).toString(), {k.value(1).toLongLong(), k.value(2).toDouble(), k.value(3).toDouble()});
    }
    QMap<QString, CpsMonthSums> rows;
    QSqlQuery r = Sql::exec(db,
                            QStringLiteral("SELECT keptMonth, SUM(n), SUM(q), SUM(r) FROM (SELECT %1 AS keptMonth, 1 AS "
                                           "n, COALESCE(it.quantity, 0) AS q, COALESCE(it.lineTotal, 0) AS r FROM "
                                           "salesInvoices i JOIN salesInvoiceItems it ON it.invoiceId = i.id WHERE "
                                           "i.invoiceDate >= ? AND %2) WHERE keptMonth >= ? GROUP BY keptMonth")
                                .arg(cpsMonthOf(QStringLiteral("i")), cpsInvoiceCounts(QStringLiteral("i"))),
                            {first, first});
    while (r.next()) {
        rows.insert(r.value(0).toString(), {r.value(1).toLongLong(), r.value(2).toDouble(), r.value(3).toDouble()});
    }
    QStringList periods = kept.keys() + rows.keys();
    periods.removeDuplicates();
    periods.sort();
    for (const QString& p : periods) {
        const CpsMonthSums a = kept.value(p);
        const CpsMonthSums b = rows.value(p);
        if (a.lines != b.lines || !cpsSameAmount(a.quantity, b.quantity) || !cpsSameAmount(a.revenue, b.revenue)) {
            out << QStringLiteral("customer product sales of %1: kept %2 lines, %3, %4; rows %5 lines, %6, %7")
                       .arg(p)
                       .arg(a.lines)
                       .arg(a.quantity)
                       .arg(a.revenue)
                       .arg(b.lines)
                       .arg(b.quantity)
                       .arg(b.revenue);
        }
    }
    return out;
}

QStringList CustomerProductSalesSchema::verifyAndRepair(QSqlDatabase& db) {
    // This month and the one before, and any later: where today's sales,
    // edits and voids land.
    const QDate today = LocalTimestamp::currentDateTime().date();
    const QStringList found =
        disagreements(db, QDate(today.year(), today.month(), 1).addMonths(-1).toString(QStringLiteral("yyyy-MM")));
    if (!found.isEmpty()) {
        rebuild(db);
    }
    return found;
}

bool CustomerProductSalesSchema::isKeptTable(const QString& table) { return table == kCpsTable; }
