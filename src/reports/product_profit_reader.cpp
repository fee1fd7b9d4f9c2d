#include "reports/product_profit_reader.h"

#include "reports/period_figures_reader.h"
#include "reports/product_sales_period_plan.h"
#include "reports/report_sql.h"
#include "storage/schema/product_sales_totals_schema.h"
#include "storage/read_only_connection.h"
#include "storage/sql.h"
#include "storage/user_error_text.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace {
std::optional<QString> profitWarehouse(const std::optional<QString>& warehouseId) {
    if (!warehouseId || warehouseId->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return warehouseId->trimmed();
}

// Each day's sales of the calendar years from `first` to `last`, from the
// kept day totals of the branch: how much reading that day's invoices
// costs, roughly. A day with any kept figure weighs one more than its sales.
// `keptDays` gets every day text the kept totals hold in those years and on
// the next new year's day, sorted.
QHash<QDate, double> dayWeights(QSqlDatabase& db, const QString& org, const QString& branch, const QDate& first,
                                const QDate& last, QStringList& keptDays) {
    QHash<QDate, double> out;
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT day, ABS(sales) FROM branchDailyTotals WHERE organizationId = ? AND "
                                           "branchId = ? AND day >= ? AND day <= ? ORDER BY day"),
                            {org, branch, QDate(first.year(), 1, 1).toString(Qt::ISODate),
                             QDate(last.year() + 1, 1, 1).toString(Qt::ISODate)});
    while (q.next()) {
        const QString text = q.value(0).toString();
        keptDays << text;
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid()) {
            out.insert(day, 1.0 + q.value(1).toDouble());
        }
    }
    return out;
}

// Whether a stretch of stamps can hold no counted sale: every sale has a
// kept day total under the first ten characters of its stamp, and a stamp
// of the stretch starts with a day from the stretch's first day to the day
// after its last (texts compared as stored).
bool stretchWithoutSales(const ProductSalesPeriodPlan::Piece& p, const QStringList& keptDays) {
    const QString low = p.from.left(10);
    const QString high = p.to.left(10);
    const auto at = std::lower_bound(keptDays.cbegin(), keptDays.cend(), low);
    return at == keptDays.cend() || *at > high;
}

// Whether any invoice of the branch is stamped within the stretch: one
// probe of the date index, so a stretch that holds none (the moment between
// a day's 23:59:59.999 and the next midnight, mostly) is not read at all.
bool stretchHoldsInvoices(QSqlDatabase& db, const QString& org, const QString& branch,
                          const ProductSalesPeriodPlan::Piece& p) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT 1 FROM salesInvoices WHERE organizationId = ? AND branchId = ? AND "
                                      "invoiceDate %1 ? AND invoiceDate %2 ? LIMIT 1")
                           .arg(p.fromIncluded ? QStringLiteral(">=") : QStringLiteral(">"),
                                p.toIncluded ? QStringLiteral("<=") : QStringLiteral("<")),
                       {org, branch, p.from, p.to})
        .has_value();
}

QString armShare(int sign, const QString& value) {
    return sign < 0 ? QStringLiteral("-(%1)").arg(value) : value;
}
} // namespace

bool ProductProfitReader::readableElsewhere(const QString& databasePath) {
    return !databasePath.isEmpty() && databasePath != QStringLiteral(":memory:") &&
           !databasePath.startsWith(QStringLiteral("file::memory:"));
}

QList<ReportRow> ProductProfitReader::groupedRows(QSqlDatabase& db, const QString& org, const QString& branch,
                                                  const ReportPeriod& period,
                                                  const std::optional<QString>& warehouseId) {
    // Today's cost price of the product, not the cost at the time of sale;
    // items whose product is gone stay under "?".
    QString sql = QStringLiteral(
                      "SELECT COALESCE(p.name, '?') AS productName, COALESCE(SUM(it.quantity), 0) AS quantitySold, "
                      "COALESCE(SUM(it.lineTotal), 0) AS revenue, "
                      "COALESCE(SUM(it.quantity * COALESCE(p.costPrice, 0)), 0) AS costEstimate, "
                      "COALESCE(SUM(it.lineTotal - it.quantity * COALESCE(p.costPrice, 0)), 0) AS grossProfit "
                      "FROM salesInvoices i JOIN salesInvoiceItems it ON it.invoiceId = i.id "
                      "LEFT JOIN products p ON p.id = it.productId AND p.organizationId = i.organizationId AND "
                      "p.branchId = i.branchId WHERE i.organizationId = ? AND i.branchId = ? AND i.invoiceDate >= ? "
                      "AND i.invoiceDate <= ? AND COALESCE(p.isFrozen, 0) = 0 AND ") +
                  PeriodFiguresReader::reportableSale(QStringLiteral("i"));
    QVariantList binds{org, branch, period.start(), period.end()};
    if (const auto w = profitWarehouse(warehouseId)) {
        sql += QStringLiteral(" AND i.warehouseId = ?");
        binds << *w;
    }
    sql += QStringLiteral(" GROUP BY it.productId, p.name ORDER BY productName, it.productId");
    return ReportSql::rows(db, sql, binds);
}

ProductProfitReader::ProductSums ProductProfitReader::productSums(QSqlDatabase& db, const QString& org,
                                                                 const QString& branch, const ReportPeriod& period,
                                                                 const std::optional<QString>& warehouseId) {
    using Kind = ProductSalesPeriodPlan::Piece::Kind;
    ProductSums out;
    const std::optional<QString> warehouse = profitWarehouse(warehouseId);
    QStringList keptDays;
    const QHash<QDate, double> weights = dayWeights(db, org, branch, period.from(), period.to(), keptDays);
    const QList<ProductSalesPeriodPlan::Piece> pieces = ProductSalesPeriodPlan::of(period.from(), period.to(), weights);
    QStringList arms;
    for (const ProductSalesPeriodPlan::Piece& p : pieces) {
        if (p.kind == Kind::stamps) {
            if (stretchWithoutSales(p, keptDays) || !stretchHoldsInvoices(db, org, branch, p)) {
                continue; // days without a sale (the rest of this year, say)
            }
            // The invoices of the stretch, item by item; a stamp that names
            // no calendar month is in no kept period, so in no stretch.
            QString arm = QStringLiteral("SELECT it.productId AS pid, %1 AS n, %2 AS q, %3 AS r FROM salesInvoices i "
                                         "JOIN salesInvoiceItems it ON it.invoiceId = i.id WHERE i.organizationId = ? "
                                         "AND i.branchId = ? AND i.invoiceDate %4 ? AND i.invoiceDate %5 ? AND %6 IS "
                                         "NOT NULL AND ")
                              .arg(armShare(p.sign, QStringLiteral("1")),
                                   armShare(p.sign, QStringLiteral("COALESCE(it.quantity, 0)")),
                                   armShare(p.sign, QStringLiteral("COALESCE(it.lineTotal, 0)")),
                                   p.fromIncluded ? QStringLiteral(">=") : QStringLiteral(">"),
                                   p.toIncluded ? QStringLiteral("<=") : QStringLiteral("<"),
                                   ProductSalesTotalsSchema::monthOf(QStringLiteral("i.invoiceDate"))) +
                          PeriodFiguresReader::reportableSale(QStringLiteral("i"));
            out.binds << org << branch << p.from << p.to;
            if (warehouse) {
                arm += QStringLiteral(" AND i.warehouseId = ?");
                out.binds << *warehouse;
            }
            arms << arm;
        } else {
            QString arm = QStringLiteral("SELECT productId AS pid, %1 AS n, %2 AS q, %3 AS r FROM productSalesTotals "
                                         "WHERE organizationId = ? AND branchId = ? AND period = ?")
                              .arg(armShare(p.sign, QStringLiteral("lines")), armShare(p.sign, QStringLiteral("quantity")),
                                   armShare(p.sign, QStringLiteral("revenue")));
            out.binds << org << branch << p.period;
            if (warehouse) {
                arm += QStringLiteral(" AND warehouseId = ?");
                out.binds << *warehouse;
            }
            arms << arm;
        }
    }
    if (!arms.isEmpty()) {
        out.sql = QStringLiteral("SELECT pid, SUM(n) AS n, SUM(q) AS q, SUM(r) AS r FROM (") +
                  arms.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") GROUP BY pid");
    }
    return out;
}

QList<ReportRow> ProductProfitReader::rows(QSqlDatabase& db, const QString& org, const QString& branch,
                                           const ReportPeriod& period, const std::optional<QString>& warehouseId) {
    if (!period.from().isValid() || !period.to().isValid()) {
        return groupedRows(db, org, branch, period, warehouseId);
    }
    ProductSums sums = productSums(db, org, branch, period, warehouseId);
    if (sums.sql.isEmpty()) {
        return {};
    }
    sums.binds << org << branch;
    // A product whose lines in the period all went again (voided, moved,
    // deleted) is not listed, as a grouped read of the lines would not.
    return ReportSql::rows(
        db,
        QStringLiteral("SELECT COALESCE(p.name, '?') AS productName, x.q AS quantitySold, x.r AS revenue, "
                       "x.q * COALESCE(p.costPrice, 0) AS costEstimate, x.r - x.q * COALESCE(p.costPrice, 0) AS "
                       "grossProfit FROM (") +
            sums.sql +
            QStringLiteral(") x LEFT JOIN products p ON p.id = x.pid AND p.organizationId = ? AND "
                           "p.branchId = ? WHERE x.n > 0 AND COALESCE(p.isFrozen, 0) = 0 ORDER BY productName, x.pid"),
        sums.binds);
}

ProductProfitReader::Result ProductProfitReader::read(const Request& request) {
    Result out;
    try {
        out.failure = ReadOnlyConnection::run(request.databasePath, QStringLiteral("ruzidov_profit"), [&](QSqlDatabase& db) {
            out.rows = rows(db, request.organizationId, request.branchId, ReportPeriod(request.from, request.to),
                            request.warehouseId);
        });
    } catch (const std::exception& e) {
        out = Result{};
        out.failure = UserErrorText::of(e);
    }
    return out;
}
