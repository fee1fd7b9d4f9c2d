/*
 * Recomputes each branch's figures from the invoice, expense, cash and product rows and compares
 * them with the stored totals. Both sides are loaded through one helper into flat maps with the
 * same key format, so the comparison is a walk over the joined keys. The column aliases in the SQL
 * are part of those keys and must agree on both sides.
 */
#include "support/branch_totals_check.h"

#include "storage/sql.h"

#include <QHash>
#include <cmath>

namespace {
// One figure by key: organization|branch|day|column.
using Figures = QHash<QString, double>;

// A daily row counts for its day and, when `alsoAllTime`, for all time
// (the key's day "all").
void add(Figures& into, QSqlDatabase& db, const QString& sql, const QStringList& columns, bool daily,
         bool alsoAllTime) {
    for (const QVariantMap& r : Sql::rows(db, sql)) {
        const QString branch =
            r.value(QStringLiteral("o")).toString() + QLatin1Char('|') + r.value(QStringLiteral("b")).toString();
        for (const QString& c : columns) {
            if (daily) {
                // Sales of 10 March give the key "org-1|br-1|day 2026-03-10|sales"; a row without
                // a date lands under an empty day.
                into[branch + QStringLiteral("|day ") + r.value(QStringLiteral("d")).toString() + QLatin1Char('|') + c] +=
                    r.value(c).toDouble();
            }
            if (!daily || alsoAllTime) {
                // Adding, not assigning, folds the day groups into one sum: days of 100 and 50
                // leave 150 under "org-1|br-1|all|sales".
                into[branch + QStringLiteral("|all|") + c] += r.value(c).toDouble();
            }
        }
    }
}
} // namespace

QString BranchTotalsCheck::firstDifference(QSqlDatabase db, double tolerance) {
    Figures fresh;
    // Ends in AND, so every query must append a condition; expenses have none of their own and
    // append 1.
    const QString scoped = QStringLiteral(" WHERE organizationId IS NOT NULL AND branchId IS NOT NULL AND ");
    // A missing status counts as posted; quotes are left out here, while the purchases query drops
    // only voided invoices.
    add(fresh, db,
        QStringLiteral("SELECT organizationId AS o, branchId AS b, substr(COALESCE(invoiceDate, ''), 1, 10) AS d, "
                       "SUM(total) AS sales FROM salesInvoices") +
            scoped + QStringLiteral("COALESCE(invoiceStatus, 'posted') NOT IN ('voided', 'quote') GROUP BY o, b, d"),
        {QStringLiteral("sales")}, true, true);
    add(fresh, db,
        QStringLiteral("SELECT organizationId AS o, branchId AS b, substr(COALESCE(invoiceDate, ''), 1, 10) AS d, "
                       "SUM(total) AS purchases FROM purchaseInvoices") +
            scoped + QStringLiteral("COALESCE(invoiceStatus, 'posted') <> 'voided' GROUP BY o, b, d"),
        {QStringLiteral("purchases")}, true, true);
    add(fresh, db,
        QStringLiteral("SELECT organizationId AS o, branchId AS b, substr(COALESCE(expenseDate, ''), 1, 10) AS d, "
                       "SUM(amount) AS expenses FROM expenses") +
            scoped + QStringLiteral("1 GROUP BY o, b, d"),
        {QStringLiteral("expenses")}, true, true);
    // The type filter also governs cashMoves, so a row of another type is not counted as a move.
    add(fresh, db,
        QStringLiteral("SELECT organizationId AS o, branchId AS b, substr(COALESCE(transactionDate, ''), 1, 10) AS d, "
                       "SUM(CASE WHEN transactionType = 'in' THEN amount ELSE 0 END) AS cashIn, "
                       "SUM(CASE WHEN transactionType = 'out' THEN amount ELSE 0 END) AS cashOut, "
                       "COUNT(*) AS cashMoves FROM cashTransactions") +
            scoped + QStringLiteral("transactionType IN ('in', 'out') GROUP BY o, b, d"),
        {QStringLiteral("cashIn"), QStringLiteral("cashOut"), QStringLiteral("cashMoves")}, true, true);
    // Stock has no day, so it is compared for all time only. A missing quantity or cost counts as
    // 0, and frozen products are left out.
    add(fresh, db,
        QStringLiteral("SELECT organizationId AS o, branchId AS b, SUM(COALESCE(stockQty, 0) * COALESCE(costPrice, "
                       "0)) AS stockValue FROM products") +
            scoped + QStringLiteral("COALESCE(isFrozen, 0) = 0 GROUP BY o, b"),
        {QStringLiteral("stockValue")}, false, false);

    Figures kept;
    const QStringList daily{QStringLiteral("sales"),  QStringLiteral("purchases"), QStringLiteral("expenses"),
                            QStringLiteral("cashIn"), QStringLiteral("cashOut"),   QStringLiteral("cashMoves")};
    // Dividing by 100.0 keeps the cents: 12345 becomes 123.45. These rows stay out of the all-time
    // keys, which branchTotals fills next; adding both would double them.
    add(kept, db,
        QStringLiteral("SELECT organizationId AS o, branchId AS b, day AS d, salesCents / 100.0 AS sales, "
                       "purchasesCents / 100.0 AS purchases, expensesCents / 100.0 AS expenses, cashInCents / 100.0 "
                       "AS cashIn, cashOutCents / 100.0 AS cashOut, cashMoves FROM branchDailyTotals"),
        daily, true, false);
    add(kept, db,
        QStringLiteral("SELECT organizationId AS o, branchId AS b, salesCents / 100.0 AS sales, purchasesCents / "
                       "100.0 AS purchases, expensesCents / 100.0 AS expenses, cashInCents / 100.0 AS cashIn, "
                       "cashOutCents / 100.0 AS cashOut, cashMoves, stockValue FROM branchTotals"),
        daily + QStringList{QStringLiteral("stockValue")}, false, false);

    // Keys of both sides are joined so that a figure present on one side only is still compared,
    // with 0 for the absent one. Sorting makes the reported difference the same on every run,
    // since QHash order is not fixed; within a branch "all" comes before the days.
    QStringList keys = fresh.keys() + kept.keys();
    keys.sort();
    keys.removeDuplicates();
    for (const QString& key : keys) {
        const double f = fresh.value(key);
        const double k = kept.value(key);
        // The tolerance is absolute up to 1 and relative above it: with 1e-6, a fresh sum of 20000
        // allows a gap of 0.02, a sum of 0.5 only 0.000001.
        if (std::fabs(f - k) > tolerance * std::max(1.0, std::fabs(f))) {
            return QStringLiteral("%1: kept %2, fresh sum %3").arg(key).arg(k, 0, 'f', 6).arg(f, 0, 'f', 6);
        }
    }
    return {};
}
