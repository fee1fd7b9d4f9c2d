/*
 * Reads profit by product for a period, at today's cost price. A request runs on a kept connection
 * and goes through rows(), which takes the merged sums of ProductPeriodSales when both days are
 * valid and the single grouped statement otherwise. Separately, productSums() builds, without
 * running it, one statement that adds up the pieces of the period. The statements here bind by
 * position, so each condition and its value have to be added in step.
 */
#include "reports/product_profit_reader.h"

#include "reports/kept_sales_pieces.h"
#include "reports/period_figures_reader.h"
#include "reports/product_period_sales.h"
#include "reports/product_sales_period_plan.h"
#include "reports/report_sql.h"
#include "storage/schema/product_sales_totals_schema.h"
#include "storage/kept_read_connections.h"
#include "storage/sql.h"
#include "storage/user_error_text.h"

#include <QSqlQuery>
#include <QStringList>

namespace {
// Trims the id and turns a blank one into no warehouse, so both statements below add their
// warehouse condition in the same cases.
std::optional<QString> profitWarehouse(const std::optional<QString>& warehouseId) {
    if (!warehouseId || warehouseId->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return warehouseId->trimmed();
}

// Each summed value of an arm passes through here, because a piece can be taken off the total
// instead of added. For a month without its last day, the plan may use the whole kept month less
// that day: 3 sold in the month and 1 on the last day leave 2.
QString armShare(const ProductSalesPeriodPlan::Piece& p, const QString& value) {
    return KeptSalesPieces::share(p, value);
}
} // namespace

// Judges by the text of the path alone and opens nothing. The prefix test also covers in-memory
// URIs with parameters after the name.
bool ProductProfitReader::readableElsewhere(const QString& databasePath) {
    return !databasePath.isEmpty() && databasePath != QStringLiteral(":memory:") &&
           !databasePath.startsWith(QStringLiteral("file::memory:"));
}

// Grouping by product id keeps two gone products as two "?" rows. The LEFT JOIN finds no product
// for them, so the frozen test reads 0 and lets them through, and their profit equals their line
// totals. For a known product, 3 sold for 30 in all at cost 8 give a cost of 24 and a profit of 6.
QList<ProductProfitRow> ProductProfitReader::groupedRows(QSqlDatabase& db, const QString& org, const QString& branch,
                                                  const ReportPeriod& period,
                                                  const std::optional<QString>& warehouseId) {
    // Today's cost price of the product, not the cost at the time of sale;
    // items whose product is gone stay under "?".
    QString sql = QStringLiteral(
                      "SELECT COALESCE(p.name, '?') AS productName, COALESCE(SUM(it.quantity), 0), "
                      "COALESCE(SUM(it.lineTotal), 0), COALESCE(SUM(it.quantity * COALESCE(p.costPrice, 0)), 0), "
                      "COALESCE(SUM(it.lineTotal - it.quantity * COALESCE(p.costPrice, 0)), 0) "
                      "FROM salesInvoices i JOIN salesInvoiceItems it ON it.invoiceId = i.id "
                      "LEFT JOIN products p ON p.id = it.productId AND p.organizationId = i.organizationId AND "
                      "p.branchId = i.branchId WHERE i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? "
                      "AND i.invoiceDate <= ? AND COALESCE(p.isFrozen, 0) = 0 AND ") +
                  PeriodFiguresReader::reportableSale(QStringLiteral("i"));
    // In the order of the question marks; the warehouse comes last because its condition is
    // appended last. Both ends of the period are included.
    QVariantList binds{org, branch, period.start(), period.end()};
    if (const auto w = profitWarehouse(warehouseId)) {
        sql += QStringLiteral(" AND i.warehouseId = ?");
        binds << *w;
    }
    sql += QStringLiteral(" GROUP BY it.productId, p.name ORDER BY productName, it.productId");
    return ReportSql::records<ProductProfitRow>(db, sql, binds, [](const QSqlQuery& q) {
        return ProductProfitRow{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(),
                                q.value(3).toDouble(), q.value(4).toDouble()};
    });
}

// Makes one SELECT per piece, all with the columns pid, n, q and r, and sums them by product
// around the outside. Values go into binds in the same order as the arms go into the text.
ProductProfitReader::ProductSums ProductProfitReader::productSums(QSqlDatabase& db, const QString& org,
                                                                 const QString& branch, const ReportPeriod& period,
                                                                 const std::optional<QString>& warehouseId) {
    using Kind = ProductSalesPeriodPlan::Piece::Kind;
    ProductSums out;
    const std::optional<QString> warehouse = profitWarehouse(warehouseId);
    QStringList arms;
    for (const ProductSalesPeriodPlan::Piece& p : KeptSalesPieces::of(db, org, branch, period)) {
        if (p.kind == Kind::stamps) {
            // The invoices of the stretch, item by item; a stamp that names
            // no calendar month is in no kept period, so in no stretch.
            QString arm = QStringLiteral("SELECT it.productId AS pid, %1 AS n, %2 AS q, %3 AS r FROM salesInvoices i "
                                         "JOIN salesInvoiceItems it ON it.invoiceId = i.id WHERE i.organizationId = ? "
                                         "AND i.branchId = ? AND %4 AND %5 IS NOT NULL AND ")
                              .arg(armShare(p, QStringLiteral("1")),
                                   armShare(p, QStringLiteral("COALESCE(it.quantity, 0)")),
                                   armShare(p, QStringLiteral("COALESCE(it.lineTotal, 0)")),
                                   KeptSalesPieces::stampRange(p, QStringLiteral("i.invoiceDate")),
                                   ProductSalesTotalsSchema::monthOf(QStringLiteral("i.invoiceDate"))) +
                          PeriodFiguresReader::reportableSale(QStringLiteral("i"));
            // The stamp range takes the two values p.from and p.to, after the organization and the
            // branch. The warehouse follows them, as its condition closes the arm.
            out.binds << org << branch << p.from << p.to;
            if (warehouse) {
                arm += QStringLiteral(" AND i.warehouseId = ?");
                out.binds << *warehouse;
            }
            arms << arm;
        } else {
            // Over all warehouses one kept row per product.
            QString arm = QStringLiteral("SELECT productId AS pid, %1 AS n, %2 AS q, %3 AS r FROM %4 "
                                         "WHERE organizationId = ? AND branchId = ? AND period = ?")
                              .arg(armShare(p, QStringLiteral("lines")), armShare(p, QStringLiteral("quantity")),
                                   armShare(p, QStringLiteral("revenue")),
                                   warehouse ? QStringLiteral("productSalesTotals")
                                             : QStringLiteral("productBranchSalesTotals"));
            // The period is the plan's text for a month or a year, and both kinds are read from
            // the same table. With a warehouse the rows come from the table kept per warehouse,
            // and the condition below picks one of them.
            out.binds << org << branch << p.period;
            if (warehouse) {
                arm += QStringLiteral(" AND warehouseId = ?");
                out.binds << *warehouse;
            }
            arms << arm;
        }
    }
    // UNION ALL is needed, as a plain UNION drops equal rows: two invoice lines of one product,
    // each 1 sold for 10, would count as 1 for 10 instead of 2 for 20. Without arms the text stays
    // empty, and a caller has to check for that before running it.
    if (!arms.isEmpty()) {
        out.sql = QStringLiteral("SELECT pid, SUM(n) AS n, SUM(q) AS q, SUM(r) AS r FROM (") +
                  arms.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") GROUP BY pid");
    }
    return out;
}

QList<ProductProfitRow> ProductProfitReader::rows(QSqlDatabase& db, const QString& org, const QString& branch,
                                                  const ReportPeriod& period,
                                                  const std::optional<QString>& warehouseId) {
    // The pieces are cut by calendar days and need valid ones; the grouped statement only compares
    // stamps with the ends of the period.
    if (!period.from().isValid() || !period.to().isValid()) {
        return groupedRows(db, org, branch, period, warehouseId);
    }
    const std::vector<ProductPeriodSales::Line> lines = ProductPeriodSales::read(db, org, branch, period, warehouseId);
    QList<ProductProfitRow> out;
    out.reserve(qsizetype(lines.size()));
    for (const ProductPeriodSales::Line& l : lines) {
        // For example, 4 sold for 100 in all at a cost price of 15 give a cost of 60 and a profit
        // of 40. A product that is gone has cost price 0, so its whole revenue counts as profit.
        const double cost = l.quantity * l.costPrice;
        out.append(ProductProfitRow{l.name, l.quantity, l.revenue, cost, l.revenue - cost});
    }
    return out;
}

// Reports an exception derived from std::exception as text in the result instead of passing it on,
// so callers look at failure before using the rows.
ProductProfitReader::Result ProductProfitReader::read(const Request& request) {
    Result out;
    try {
        // The connection stays open for the next read with its schema
        // parsed (opening one and reading the schema cost as much as a
        // small store's month); its pages go back to the heap.
        out.failure = KeptReadConnections::run(
            request.databasePath, {QStringLiteral("ruzidov_profit"), 0}, kCacheKiB,
            [&](QSqlDatabase& db) {
                // Filled by reference while the connection is in use; the rows hold their own
                // values and stay usable after run() returns.
                out.rows = rows(db, request.organizationId, request.branchId, ReportPeriod(request.from, request.to),
                                request.warehouseId);
            },
            KeptReadConnections::Keep::schema);
    } catch (const std::exception& e) {
        // Starts again from an empty result, so that a failure does not come with rows from before
        // it.
        out = Result{};
        out.failure = UserErrorText::of(e);
    }
    return out;
}
