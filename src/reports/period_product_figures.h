#pragma once

#include "reports/report_period.h"
#include "reports/store_movement_rank_row.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// A period's item lines as the store-movement summary shows them: their
// sum over every product (the tax base), their gross profit at today's cost
// prices with frozen products left out, and the `top` products not frozen
// with the most revenue (ties by name, in SQLite's BINARY order). A product
// gone since (or of another branch) counts as not frozen at cost 0 under
// "?"; a product whose lines in the period all went again sold nothing.
//
// The sums come per product in id order from the kept product sales and
// the invoices of the days around them (ProductPeriodSales), on db alone;
// the cost prices, names and frozen flags from one pass over the catalogue
// in the same order when many products sold, or product by product when
// few did. Nothing is grouped or sorted in SQL, and no per-product row
// list is built beyond the sums.
class PeriodProductFigures {
public:
    struct Result {
        double lines = 0.0;
        double grossProfit = 0.0;
        QList<StoreMovementRankRow> topProducts;
    };

    // The period's days must be valid.
    static Result read(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                       const ReportPeriod& period, int top);
};
