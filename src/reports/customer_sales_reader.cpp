/*
 * Builds per-customer sales figures of a period by adding up pieces of it. KeptSalesPieces::of
 * splits the period, each stretch of stamps becomes a SELECT over the invoices, kept periods are
 * read from the totals tables, and UNION ALL brings these arms together for summing. Names are
 * joined only after the sums. Each arm carries a count n beside its amounts, which tells whether
 * anything is left to show. Placeholders are positional, so the bind lists follow the order in
 * which the finished text meets its marks; moving a clause means moving its binds.
 */
#include "reports/customer_sales_reader.h"

#include "reports/kept_sales_pieces.h"
#include "reports/period_figures_reader.h"
#include "reports/report_sql.h"
#include "storage/schema/product_sales_totals_schema.h"

#include <QMap>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace {
using Piece = ProductSalesPeriodPlan::Piece;

// The stamps of a stretch of the period's invoices that count; a stamp that
// names no calendar month is in no kept period, so in no stretch.
QString stretchOfInvoices(const Piece& p) {
    // The caller must bind organization, branch, then the piece's from and to, in that order. The
    // two texts go in through one arg() call, so a percent sign in the first is not taken as a
    // mark for the second, and the reportable-sale condition is appended afterwards, outside the
    // substitution.
    return QStringLiteral("i.organizationId = ? AND i.branchId = ? AND %1 AND %2 IS NOT NULL AND ")
               .arg(KeptSalesPieces::stampRange(p, QStringLiteral("i.invoiceDate")),
                    ProductSalesTotalsSchema::monthOf(QStringLiteral("i.invoiceDate"))) +
           PeriodFiguresReader::reportableSale(QStringLiteral("i"));
}

// The count and sum of a statement that selects them as its one row.
InvoiceCountSum countSumOf(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    // The statements passed here are aggregates without GROUP BY, which yield one row even when
    // nothing matches. The count must be column 0 and the sum column 1.
    InvoiceCountSum out;
    ReportSql::each(db, sql, binds,
                    [&out](const QSqlQuery& q) { out = {q.value(0).toLongLong(), q.value(1).toDouble()}; });
    return out;
}
// Read by position: name, quantity, sum of line totals. Both product statements must keep this
// column order.
CustomerProductTotalRow productRowOf(const QSqlQuery& q) {
    return CustomerProductTotalRow{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()};
}
} // namespace

EstimatedTaxRow CustomerSalesReader::taxRowOf(const QSqlQuery& q) {
    return {q.value(0).toString(), q.value(1).toDouble()};
}

// The inner query sums the lines per customerId, so invoices without a customer form one group.
// The LEFT JOIN keeps groups whose customer is not found in this organization and branch, and
// these take noCustomerName. The name and the percentage are bound first because their marks stand
// in the outer SELECT, ahead of the inner WHERE; organization and branch come again at the end for
// the join. Line totals of 200 at 15 percent give 200 * 15 / 100.0 = 30.
QList<EstimatedTaxRow> CustomerSalesReader::groupedTaxRows(QSqlDatabase& db, const QString& org,
                                                           const QString& branch, const ReportPeriod& period,
                                                           double taxPercent, const QString& noCustomerName) {
    // The period's lines summed per customer first, then each customer's
    // name read once.
    return ReportSql::records<EstimatedTaxRow>(
        db,
        QStringLiteral("SELECT COALESCE(pa.name, ?) AS customerName, g.r * ? / 100.0 AS estimatedTax FROM (SELECT "
                       "i.customerId AS customerId, COALESCE(SUM(it.lineTotal), 0) AS r FROM salesInvoices i JOIN "
                       "salesInvoiceItems it ON it.invoiceId = i.id WHERE i.organizationId = ? AND i.branchId = ? AND "
                       "i.invoiceDate >= ? AND i.invoiceDate <= ? AND ") +
            PeriodFiguresReader::reportableSale(QStringLiteral("i")) +
            QStringLiteral(" GROUP BY i.customerId) g LEFT JOIN customers pa ON pa.id = g.customerId AND "
                           "pa.organizationId = ? AND pa.branchId = ? ORDER BY customerName, g.customerId"),
        {noCustomerName, taxPercent, org, branch, period.start(), period.end(), org, branch}, &taxRowOf);
}

// Collects per-customer line counts and revenue from the pieces, then applies the percentage once
// to each customer's sum. Rows match those of groupedTaxRows in columns and order, so both share
// taxRowOf.
QList<EstimatedTaxRow> CustomerSalesReader::taxRows(QSqlDatabase& db, const QString& org, const QString& branch,
                                                    const ReportPeriod& period, double taxPercent,
                                                    const QString& noCustomerName) {
    // Without two valid days the period is not split into pieces; the grouped statement compares
    // its start and end stamps directly.
    if (!period.from().isValid() || !period.to().isValid()) {
        return groupedTaxRows(db, org, branch, period, taxPercent, noCustomerName);
    }
    QStringList arms;
    // These two marks stand in the outer SELECT, before the arms in the finished text, so they are
    // bound before the loop adds the binds of the arms.
    QVariantList binds{noCustomerName, taxPercent};
    for (const Piece& p : KeptSalesPieces::of(db, org, branch, period)) {
        if (p.kind == Piece::Kind::stamps) {
            // The join gives one row for each item line, so n counts lines here, not invoices.
            // That matches the lines column read from the kept totals below, and the two can be
            // summed together.
            arms << QStringLiteral("SELECT i.customerId AS cid, %1 AS n, %2 AS r FROM salesInvoices i JOIN "
                                   "salesInvoiceItems it ON it.invoiceId = i.id WHERE ")
                            .arg(KeptSalesPieces::share(p, QStringLiteral("1")),
                                 KeptSalesPieces::share(p, QStringLiteral("COALESCE(it.lineTotal, 0)"))) +
                        stretchOfInvoices(p);
            binds << org << branch << p.from << p.to;
        } else {
            // Kept rows flagged noCustomer get a NULL cid, the value an invoice without a customer
            // has in the other arm. GROUP BY puts NULLs in one group, so both sources meet in a
            // single row for sales without a customer.
            arms << QStringLiteral("SELECT CASE WHEN noCustomer = 0 THEN customerId END AS cid, %1 AS n, %2 AS r FROM "
                                   "customerSalesTotals WHERE organizationId = ? AND branchId = ? AND period = ?")
                        .arg(KeptSalesPieces::share(p, QStringLiteral("lines")),
                             KeptSalesPieces::share(p, QStringLiteral("revenue")));
            binds << org << branch << p.period;
        }
    }
    // With no arms the inner FROM would be empty brackets, which is not valid SQL.
    if (arms.isEmpty()) {
        return {};
    }
    // Last in the list, since the join to customers follows the arms in the text.
    binds << org << branch;
    // A customer whose lines in the period all went again (voided, moved,
    // deleted) is not listed, as a grouped read of the lines would not.
    return ReportSql::records<EstimatedTaxRow>(
        db,
        QStringLiteral("SELECT COALESCE(pa.name, ?) AS customerName, x.r * ? / 100.0 AS estimatedTax FROM (SELECT cid, "
                       "SUM(n) AS n, SUM(r) AS r FROM (") +
            arms.join(QStringLiteral(" UNION ALL ")) +
            QStringLiteral(") GROUP BY cid) x LEFT JOIN customers pa ON pa.id = x.cid AND pa.organizationId = ? AND "
                           "pa.branchId = ? WHERE x.n > 0 ORDER BY customerName, x.cid"),
        binds, &taxRowOf);
}

// Ranks with one read of the invoices themselves. The customer must belong to the same
// organization and branch as the invoice; otherwise the name reads "-". Grouping by customerId as
// well as name keeps two customers of the same name in separate rows.
QList<ReportRow> CustomerSalesReader::groupedTopBySales(QSqlDatabase& db, const QString& org, const QString& branch,
                                                        const ReportPeriod& period, int limit) {
    return ReportSql::rows(
        db,
        QStringLiteral("SELECT COALESCE(c.name, '-') AS customerName, COUNT(*) AS invoicesCount, "
                       "COALESCE(SUM(i.total), 0) AS totalSales FROM salesInvoices i LEFT JOIN customers c ON c.id = "
                       "i.customerId AND c.organizationId = i.organizationId AND c.branchId = i.branchId WHERE "
                       "i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ? AND ") +
            PeriodFiguresReader::reportableSale(QStringLiteral("i")) +
            QStringLiteral(" GROUP BY i.customerId, c.name ORDER BY totalSales DESC, customerName LIMIT ?"),
        {org, branch, period.start(), period.end(), limit});
}

// Ranks only after the pieces are summed per customer. A limit inside an arm would be wrong,
// because a customer who is low in one month can still lead over the whole period.
QList<ReportRow> CustomerSalesReader::topBySales(QSqlDatabase& db, const QString& org, const QString& branch,
                                                 const ReportPeriod& period, int limit) {
    if (!period.from().isValid() || !period.to().isValid()) {
        return groupedTopBySales(db, org, branch, period, limit);
    }
    QStringList arms;
    QVariantList binds;
    for (const Piece& p : KeptSalesPieces::of(db, org, branch, period)) {
        if (p.kind == Piece::Kind::stamps) {
            // Reads the invoices without their item lines, so n counts invoices. Joining the lines
            // would repeat an invoice's total: one of 100 with three lines would add 300.
            arms << QStringLiteral("SELECT i.customerId AS cid, %1 AS n, %2 AS t FROM salesInvoices i WHERE ")
                            .arg(KeptSalesPieces::share(p, QStringLiteral("1")),
                                 KeptSalesPieces::share(p, QStringLiteral("COALESCE(i.total, 0)"))) +
                        stretchOfInvoices(p);
            binds << org << branch << p.from << p.to;
        } else {
            // The invoices and total columns are used here, where the tax read takes lines and
            // revenue, so that n and t mean the same in both kinds of arm. The flag again turns
            // the kept row without a customer into a NULL cid.
            arms << QStringLiteral("SELECT CASE WHEN noCustomer = 0 THEN customerId END AS cid, %1 AS n, %2 AS t FROM "
                                   "customerSalesTotals WHERE organizationId = ? AND branchId = ? AND period = ?")
                        .arg(KeptSalesPieces::share(p, QStringLiteral("invoices")),
                             KeptSalesPieces::share(p, QStringLiteral("total")));
            binds << org << branch << p.period;
        }
    }
    if (arms.isEmpty()) {
        return {};
    }
    // Organization and branch serve the join to customers and limit serves the closing LIMIT, so
    // this order must hold.
    binds << org << branch << limit;
    // A customer whose invoices in the period all went again (voided, moved,
    // deleted) is not ranked, as a grouped read of the invoices would not.
    return ReportSql::rows(
        db,
        QStringLiteral("SELECT COALESCE(pa.name, '-') AS customerName, x.n AS invoicesCount, x.t AS totalSales FROM "
                       "(SELECT cid, SUM(n) AS n, SUM(t) AS t FROM (") +
            arms.join(QStringLiteral(" UNION ALL ")) +
            QStringLiteral(") GROUP BY cid) x LEFT JOIN customers pa ON pa.id = x.cid AND pa.organizationId = ? AND "
                           "pa.branchId = ? WHERE x.n > 0 ORDER BY totalSales DESC, customerName LIMIT ?"),
        binds);
}

// An aggregate without GROUP BY, so a customer with no matching invoices still gives one row, with
// a count of 0 and a sum of 0.
InvoiceCountSum CustomerSalesReader::groupedInvoiceTotals(QSqlDatabase& db, const QString& org,
                                                          const QString& branch, const ReportPeriod& period,
                                                          const QString& customerId) {
    return countSumOf(db,
                      QStringLiteral("SELECT COUNT(*), COALESCE(SUM(i.total), 0) FROM salesInvoices i WHERE "
                                     "i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? AND "
                                     "i.invoiceDate <= ? AND i.customerId = ? AND ") +
                          PeriodFiguresReader::reportableSale(QStringLiteral("i")),
                      {org, branch, period.start(), period.end(), customerId});
}

// Adds up one customer's pieces without any grouping, since each arm is already limited to that
// customer. The outer statement takes the summed amount only while the summed count is above 0;
// otherwise it gives a plain 0, so no tiny floating-point remainder of totals added and taken away
// can show for an empty period.
InvoiceCountSum CustomerSalesReader::invoiceTotals(QSqlDatabase& db, const QString& org, const QString& branch,
                                             const ReportPeriod& period, const QString& customerId) {
    if (!period.from().isValid() || !period.to().isValid()) {
        return groupedInvoiceTotals(db, org, branch, period, customerId);
    }
    QStringList arms;
    QVariantList binds;
    for (const Piece& p : KeptSalesPieces::of(db, org, branch, period)) {
        if (p.kind == Piece::Kind::stamps) {
            // The customer condition stands ahead of the stretch's own conditions, so customerId
            // is bound first here. In the kept arm below it comes after the period and is bound
            // last.
            arms << QStringLiteral("SELECT %1 AS n, %2 AS t FROM salesInvoices i WHERE i.customerId = ? AND ")
                            .arg(KeptSalesPieces::share(p, QStringLiteral("1")),
                                 KeptSalesPieces::share(p, QStringLiteral("i.total"))) +
                        stretchOfInvoices(p);
            binds << customerId << org << branch << p.from << p.to;
        } else {
            // Kept rows flagged as having no customer are left out whatever their customerId
            // holds, so sales without a customer cannot count for this one.
            arms << QStringLiteral("SELECT %1 AS n, %2 AS t FROM customerSalesTotals WHERE organizationId = ? AND "
                                   "branchId = ? AND period = ? AND customerId = ? AND noCustomer = 0")
                        .arg(KeptSalesPieces::share(p, QStringLiteral("invoices")),
                             KeptSalesPieces::share(p, QStringLiteral("total")));
            binds << org << branch << p.period << customerId;
        }
    }
    // Falls back to the grouped read, which still delivers the one row of count and sum that the
    // caller expects.
    if (arms.isEmpty()) {
        return groupedInvoiceTotals(db, org, branch, period, customerId);
    }
    // No invoice left reads a sum of 0, as the grouped read does.
    return countSumOf(db,
                      QStringLiteral("SELECT COALESCE(SUM(n), 0), CASE WHEN COALESCE(SUM(n), 0) > 0 THEN SUM(t) ELSE 0 "
                                     "END FROM (") +
                          arms.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(")"),
                      binds);
}

// Works in two named steps: ids holds the customer's matching invoices, and g sums their lines per
// product. MATERIALIZED has ids computed once as its own set, and in SQLite the CROSS JOIN keeps
// it as the outer loop, so the planner may not swap the tables and lose the id order. Organization
// and branch are bound a second time for the join to products, which turns a product not found
// there into "?".
QList<CustomerProductTotalRow> CustomerSalesReader::groupedProductTotals(QSqlDatabase& db, const QString& org,
                                                                 const QString& branch, const ReportPeriod& period,
                                                                 const QString& customerId) {
    // The customer's invoices come from its index and are walked in id
    // order, so their lines are met in the order the items index keeps
    // them: each page of that index is read once, not once for every
    // invoice on it. The lines are summed per product before each product
    // is found once by id for its name.
    return ReportSql::records<CustomerProductTotalRow>(
        db,
        QStringLiteral("WITH ids AS MATERIALIZED (SELECT i.id AS id FROM salesInvoices i WHERE i.organizationId = ? "
                       "AND i.branchId = ? AND i.invoiceDate >= ? AND i.invoiceDate <= ? AND i.customerId = ? AND ") +
            PeriodFiguresReader::reportableSale(QStringLiteral("i")) +
            QStringLiteral(" ORDER BY i.id), g AS (SELECT it.productId AS productId, COALESCE(SUM(it.quantity), 0) "
                           "AS q, COALESCE(SUM(it.lineTotal), 0) AS r FROM ids CROSS JOIN salesInvoiceItems it ON "
                           "it.invoiceId = ids.id GROUP BY it.productId) SELECT COALESCE(p.name, '?') AS productName, "
                           "g.q, g.r FROM g LEFT JOIN products p ON p.id = g.productId AND p.organizationId = ? AND "
                           "p.branchId = ? ORDER BY productName, g.productId"),
        {org, branch, period.start(), period.end(), customerId, org, branch}, &productRowOf);
}

// Unlike the other reads, kept periods do not become arms one by one. They are first broken down
// into months with a net factor each, and months sharing a factor are then read by one arm.
// Stretches of stamps still get an arm each over the invoice lines.
QList<CustomerProductTotalRow> CustomerSalesReader::productTotals(QSqlDatabase& db, const QString& org,
                                                                 const QString& branch, const ReportPeriod& period,
                                                                 const QString& customerId) {
    if (!period.from().isValid() || !period.to().isValid()) {
        return groupedProductTotals(db, org, branch, period, customerId);
    }
    const QList<Piece> pieces = KeptSalesPieces::of(db, org, branch, period);
    QStringList arms;
    QVariantList binds;
    // The kept rows hold months only: a kept year is its twelve months, and
    // a month both added with its year and taken away on its own is not
    // read at all.
    QMap<QString, int> monthSigns;
    // Stamps go straight into an arm, while kept years and months only adjust monthSigns; their
    // arms follow once all pieces are seen, because a later piece can still cancel an earlier
    // month.
    for (const Piece& p : pieces) {
        if (p.kind == Piece::Kind::stamps) {
            arms << QStringLiteral("SELECT it.productId AS pid, %1 AS n, %2 AS q, %3 AS r FROM salesInvoices i JOIN "
                                   "salesInvoiceItems it ON it.invoiceId = i.id WHERE i.customerId = ? AND ")
                            .arg(KeptSalesPieces::share(p, QStringLiteral("1")),
                                 KeptSalesPieces::share(p, QStringLiteral("COALESCE(it.quantity, 0)")),
                                 KeptSalesPieces::share(p, QStringLiteral("COALESCE(it.lineTotal, 0)"))) +
                        stretchOfInvoices(p);
            binds << customerId << org << branch << p.from << p.to;
        } else if (p.kind == Piece::Kind::keptYear) {
            // The month is padded to two digits to match the key of a single month. A year piece
            // "2023" of sign 1 gives "2023-01" to "2023-12" a factor of 1 each; a month piece
            // "2023-03" of sign -1 then brings that month to 0, leaving eleven to read. A month
            // not yet in the map starts at 0.
            for (int m = 1; m <= 12; ++m) {
                monthSigns[p.period + QStringLiteral("-%1").arg(m, 2, 10, QLatin1Char('0'))] += p.sign;
            }
        } else {
            monthSigns[p.period] += p.sign;
        }
    }
    // One arm for each factor the months are counted with.
    QMap<int, QStringList> monthsBySign;
    // Turns the map round, from month to factor into factor to months, and leaves out the months
    // whose factor came to 0.
    for (auto it = monthSigns.cbegin(); it != monthSigns.cend(); ++it) {
        if (it.value() != 0) {
            monthsBySign[it.value()] << it.key();
        }
    }
    // Each arm needs as many marks as it has months: eleven months of factor 1 make one arm with
    // eleven marks. The factor is an integer computed here and goes into the text itself, so it
    // takes no bind.
    for (auto it = monthsBySign.cbegin(); it != monthsBySign.cend(); ++it) {
        const QString factor = QString::number(it.key());
        const QStringList marks(it.value().size(), QStringLiteral("?"));
        // The same factor multiplies lines, quantity and revenue, so a month taken away lowers the
        // count together with the amounts, and the later test on n stays right.
        arms << QStringLiteral("SELECT productId AS pid, %1 * lines AS n, %1 * quantity AS q, %1 * revenue AS r FROM "
                               "customerProductSalesTotals WHERE organizationId = ? AND branchId = ? AND customerId = ? "
                               "AND period IN (%2)")
                    .arg(factor, marks.join(QStringLiteral(", ")));
        // The months come after organization, branch and customer, as the IN list closes the arm.
        binds << org << branch << customerId;
        for (const QString& month : it.value()) {
            binds << month;
        }
    }
    // Also reached when there were pieces but their months all cancelled and no stretch of stamps
    // was among them.
    if (arms.isEmpty()) {
        return groupedProductTotals(db, org, branch, period, customerId);
    }
    // For the join to products, whose conditions follow the arms in the text.
    binds << org << branch;
    // A product whose lines in the period all went again (voided, moved,
    // deleted) is not listed, as a grouped read of the lines would not.
    return ReportSql::records<CustomerProductTotalRow>(
        db,
        QStringLiteral("SELECT COALESCE(p.name, '?') AS productName, x.q, x.r FROM (SELECT pid, SUM(n) AS n, SUM(q) AS "
                       "q, SUM(r) AS r FROM (") +
            arms.join(QStringLiteral(" UNION ALL ")) +
            QStringLiteral(") GROUP BY pid) x LEFT JOIN products p ON p.id = x.pid AND p.organizationId = ? AND "
                           "p.branchId = ? WHERE x.n > 0 ORDER BY productName, x.pid"),
        binds, &productRowOf);
}
