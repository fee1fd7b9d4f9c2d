/*
 * Picks the month end a report benchmark works up to: one query counts the sales of each month,
 * then the months are walked from the newest back until one reaches half the busiest month's
 * count.
 */
#include "support/bench_periods.h"

#include "storage/sql.h"

#include <algorithm>

QDate BenchPeriods::lastFullMonthEnd(QSqlDatabase db, const QVariantList& scope) {
    const auto months = Sql::rows(db, "SELECT substr(invoiceDate, 1, 7) AS m, COUNT(*) AS n FROM salesInvoices WHERE "
                                      "organizationId = ? AND branchId = ? GROUP BY 1 ORDER BY 1",
                                  scope);
    qint64 most = 0;
    for (const auto& r : months) {
        most = std::max(most, r.value("n").toLongLong());
    }
    for (auto it = months.rbegin(); it != months.rend(); ++it) {
        // With counts of 900, 1000 and 120, the newest month fails (240 is below 1000) and the one
        // before it passes (2000).
        if (2 * it->value("n").toLongLong() >= most) {
            const QDate first = QDate::fromString(it->value("m").toString() + "-01", Qt::ISODate);
            if (first.isValid()) {
                return first.addMonths(1).addDays(-1);
            }
        }
    }
    return {};
}
