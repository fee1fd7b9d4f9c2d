#include "storage/schema/customer_sales_totals_schema.h"

#include "storage/counted_documents.h"
#include "storage/schema/product_sales_totals_schema.h"
#include "storage/schema/schema_columns.h"

#include <QStringList>

namespace {
const QString kCustomerKey = QStringLiteral("organizationId, branchId, period, customerId, noCustomer");

// The two periods of a month: its year (the first four characters) and the
// month itself, as rows k.n of a two-row list.
const QString kCustomerPeriods = QStringLiteral("(SELECT 4 AS n UNION ALL SELECT 7 AS n) k");

const QString kCustomerCounted = CountedDocuments::sale(QStringLiteral("%1"));

bool customerTableExists(QSqlDatabase& db, const char* table) {
    return !SchemaColumns::columns(db, QString::fromLatin1(table)).isEmpty();
}

QString customerShare(const QString& value, int sign) {
    return (sign < 0 ? QStringLiteral("-(%1)") : QStringLiteral("(%1)")).arg(value);
}

// The key columns of an invoice row's kept rows, its year and its month.
QString customerKeyOf(const QString& row) {
    return QStringLiteral("%1.organizationId, %1.branchId, substr(%2, 1, k.n), COALESCE(%1.customerId, ''), "
                          "%1.customerId IS NULL")
        .arg(row, ProductSalesTotalsSchema::monthOf(row + QStringLiteral(".invoiceDate")));
}

// Whether an invoice row counts and has a place: a scope and a stamp that
// names a calendar month.
QString customerCounts(const QString& row) {
    return QStringLiteral("%1.organizationId IS NOT NULL AND %1.branchId IS NOT NULL AND %2 IS NOT NULL AND %3")
        .arg(row, ProductSalesTotalsSchema::monthOf(row + QStringLiteral(".invoiceDate")), kCustomerCounted.arg(row));
}

// Adds (sign +1) or takes back (sign -1) one item row's share, to its
// invoice's month and year, when its invoice counts. The share is written
// in the update rather than read from excluded.column: SQLite's table
// rename rewrites "excluded" in a trigger into the table's name.
QString customerItemShare(const QString& row, int sign) {
    const QString lines = customerShare(QStringLiteral("1"), sign);
    const QString revenue = customerShare(QStringLiteral("COALESCE(%1.lineTotal, 0)").arg(row), sign);
    return QStringLiteral("INSERT INTO customerSalesTotals (%1, invoices, total, lines, revenue) SELECT %2, 0, 0, %3, "
                          "%4 FROM salesInvoices i, %5 WHERE i.id = %6.invoiceId AND %7 ON CONFLICT(%1) DO UPDATE SET "
                          "lines = lines + %3, revenue = revenue + %4;")
        .arg(kCustomerKey, customerKeyOf(QStringLiteral("i")), lines, revenue, kCustomerPeriods, row,
             customerCounts(QStringLiteral("i")));
}

// Adds or takes back the share of one invoice row (written, voided, moved
// to another day, branch or customer, its total changed, deleted): the
// invoice itself and the sums of its items.
QString customerInvoiceShare(const QString& row, int sign) {
    const QString ofInvoice = QStringLiteral("FROM salesInvoiceItems it WHERE it.invoiceId = %1.id").arg(row);
    const QString invoices = customerShare(QStringLiteral("1"), sign);
    const QString total = customerShare(QStringLiteral("COALESCE(%1.total, 0)").arg(row), sign);
    const QString lines = customerShare(QStringLiteral("(SELECT COUNT(*) %1)").arg(ofInvoice), sign);
    const QString revenue =
        customerShare(QStringLiteral("(SELECT COALESCE(SUM(it.lineTotal), 0) %1)").arg(ofInvoice), sign);
    return QStringLiteral("INSERT INTO customerSalesTotals (%1, invoices, total, lines, revenue) SELECT %2, %3, %4, %5, "
                          "%6 FROM %7 WHERE %8 ON CONFLICT(%1) DO UPDATE SET invoices = invoices + %3, total = total + "
                          "%4, lines = lines + %5, revenue = revenue + %6;")
        .arg(kCustomerKey, customerKeyOf(row), invoices, total, lines, revenue, kCustomerPeriods, customerCounts(row));
}

void customerTrigger(QSqlDatabase& db, const QString& name, const QString& event, const QString& table,
                     const QString& when, const QString& body) {
    SchemaColumns::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER %2 ON %3%4 BEGIN %5 END")
                                .arg(name, event, table, when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when,
                                     body));
}

// An update that leaves every watched column as it was writes nothing.
QString customerChanged(const QStringList& columns) {
    QStringList changed;
    for (const QString& c : columns) {
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
    }
    return changed.join(QStringLiteral(" OR "));
}

void fillCustomerSales(QSqlDatabase& db) {
    if (!customerTableExists(db, "salesInvoices") || !customerTableExists(db, "salesInvoiceItems")) {
        return;
    }
    // The months from the invoices, their lines added, then each year from
    // its months.
    const QString key = QStringLiteral("i.organizationId, i.branchId, %1 AS keptMonth, COALESCE(i.customerId, '') AS "
                                       "keptCustomer, i.customerId IS NULL AS keptNone")
                            .arg(ProductSalesTotalsSchema::monthOf(QStringLiteral("i.invoiceDate")));
    const QString counted = customerCounts(QStringLiteral("i"));
    const QString groups = QStringLiteral("GROUP BY i.organizationId, i.branchId, keptMonth, keptCustomer, keptNone");
    SchemaColumns::exec(db, QStringLiteral("INSERT INTO customerSalesTotals (%1, invoices, total, lines, revenue) "
                                           "SELECT %2, COUNT(*), SUM(COALESCE(i.total, 0)), 0, 0 FROM salesInvoices i "
                                           "WHERE %3 %4")
                                .arg(kCustomerKey, key, counted, groups));
    SchemaColumns::exec(db, QStringLiteral("INSERT INTO customerSalesTotals (%1, invoices, total, lines, revenue) "
                                           "SELECT %2, 0, 0, COUNT(*), SUM(COALESCE(it.lineTotal, 0)) FROM "
                                           "salesInvoices i JOIN salesInvoiceItems it ON it.invoiceId = i.id WHERE %3 "
                                           "%4 ON CONFLICT(%1) DO UPDATE SET lines = excluded.lines, revenue = "
                                           "excluded.revenue")
                                .arg(kCustomerKey, key, counted, groups));
    SchemaColumns::exec(db, QStringLiteral("INSERT INTO customerSalesTotals (%1, invoices, total, lines, revenue) "
                                           "SELECT organizationId, branchId, substr(period, 1, 4) AS keptYear, "
                                           "customerId, noCustomer, SUM(invoices), SUM(total), SUM(lines), "
                                           "SUM(revenue) FROM customerSalesTotals WHERE length(period) = 7 GROUP BY "
                                           "organizationId, branchId, keptYear, customerId, noCustomer")
                                .arg(kCustomerKey));
}
} // namespace

void CustomerSalesTotalsSchema::create(QSqlDatabase& db) {
    SchemaColumns::exec(db, "CREATE TABLE IF NOT EXISTS customerSalesTotals ("
                            "organizationId TEXT NOT NULL, branchId TEXT NOT NULL, period TEXT NOT NULL, "
                            "customerId TEXT NOT NULL, noCustomer INTEGER NOT NULL, "
                            "invoices INTEGER NOT NULL DEFAULT 0, total REAL NOT NULL DEFAULT 0, "
                            "lines INTEGER NOT NULL DEFAULT 0, revenue REAL NOT NULL DEFAULT 0, "
                            "PRIMARY KEY (organizationId, branchId, period, customerId, noCustomer)) WITHOUT ROWID");
    if (customerTableExists(db, "salesInvoiceItems")) {
        const QString t = QStringLiteral("salesInvoiceItems");
        customerTrigger(db, QStringLiteral("trg_salesInvoiceItems_customer_sales_insert"), QStringLiteral("INSERT"), t,
                        {}, customerItemShare(QStringLiteral("NEW"), 1));
        customerTrigger(db, QStringLiteral("trg_salesInvoiceItems_customer_sales_delete"), QStringLiteral("DELETE"), t,
                        {}, customerItemShare(QStringLiteral("OLD"), -1));
        const QStringList watched{QStringLiteral("invoiceId"), QStringLiteral("lineTotal")};
        customerTrigger(db, QStringLiteral("trg_salesInvoiceItems_customer_sales_update"),
                        QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")), t, customerChanged(watched),
                        customerItemShare(QStringLiteral("OLD"), -1) + QLatin1Char(' ') + customerItemShare(QStringLiteral("NEW"), 1));
    }
    if (customerTableExists(db, "salesInvoices")) {
        const QString t = QStringLiteral("salesInvoices");
        // Items written before their invoice count from when it arrives.
        customerTrigger(db, QStringLiteral("trg_salesInvoices_customer_sales_insert"), QStringLiteral("INSERT"), t, {},
                        customerInvoiceShare(QStringLiteral("NEW"), 1));
        customerTrigger(db, QStringLiteral("trg_salesInvoices_customer_sales_delete"), QStringLiteral("DELETE"), t, {},
                        customerInvoiceShare(QStringLiteral("OLD"), -1));
        const QStringList watched{QStringLiteral("id"),         QStringLiteral("organizationId"),
                                  QStringLiteral("branchId"),   QStringLiteral("invoiceDate"),
                                  QStringLiteral("customerId"), QStringLiteral("total"),
                                  QStringLiteral("invoiceStatus")};
        // A status change between two counted states (a draft posted) moves
        // nothing: only a change of whether the invoice counts does.
        QStringList placed = watched;
        placed.removeAll(QStringLiteral("invoiceStatus"));
        const QString countChanged = QStringLiteral("(%1) IS NOT (%2)")
                                         .arg(kCustomerCounted.arg(QStringLiteral("OLD")),
                                              kCustomerCounted.arg(QStringLiteral("NEW")));
        customerTrigger(db, QStringLiteral("trg_salesInvoices_customer_sales_update"),
                        QStringLiteral("UPDATE OF ") + watched.join(QStringLiteral(", ")), t,
                        customerChanged(placed) + QStringLiteral(" OR ") + countChanged,
                        customerInvoiceShare(QStringLiteral("OLD"), -1) + QLatin1Char(' ') +
                            customerInvoiceShare(QStringLiteral("NEW"), 1));
    }
    rebuild(db);
}

void CustomerSalesTotalsSchema::rebuild(QSqlDatabase& db) {
    if (!customerTableExists(db, "customerSalesTotals")) {
        return; // a file from before the kept customer sales
    }
    SchemaColumns::exec(db, "DELETE FROM customerSalesTotals");
    fillCustomerSales(db);
}

bool CustomerSalesTotalsSchema::isKeptTable(const QString& table) {
    return table == QLatin1String("customerSalesTotals");
}
