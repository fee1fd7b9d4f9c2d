#pragma once

#include "reports/catalogue_costs.h"
#include "reports/product_sum_list.h"
#include "reports/report_period.h"
#include "reports/store_movement_rank_row.h"

#include <QByteArrayView>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <string>
#include <vector>

// A period's item lines as the store-movement summary shows them: their
// sum over every product (the tax base), their gross profit at today's cost
// prices with frozen products left out, and the `top` products not frozen
// with the most revenue (ties by name, in SQLite's BINARY order). A product
// gone since (or of another branch) counts as not frozen at cost 0 under
// "?"; a product whose lines in the period all went again sold nothing.
//
// The sums come per product in id order from the kept product sales and
// the invoices of the days around them (ProductPeriodSales); the cost
// prices, names and frozen flags from one pass over the catalogue in the
// same order when many products sold (one pass can serve several periods,
// read on a connection of its own beside their sums), or found by id in one
// statement when few did (ProductsById). Nothing is grouped or sorted in SQL.
class PeriodProductFigures {
public:
    struct Result {
        double lines = 0.0;
        double grossProfit = 0.0;
        QList<StoreMovementRankRow> topProducts;
    };

    // The products sold in a period (their lines not all gone again), in
    // id order; and how many products the branch's catalogue holds.
    struct Sold : ProductSumList {
        std::size_t branchProducts = 0;
    };
    // The period's days must be valid.
    static Sold soldIn(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                       const ReportPeriod& period);
    // Whether so many products sold that one pass over the catalogue costs
    // less than finding them by id.
    static bool worthAPass(std::size_t sold, std::size_t branchProducts);

    // The branch's catalogue in id order, read in one pass (or in ranges
    // of ids, each on a connection of its own, appended in order).
    using Catalogue = CatalogueCosts;

    // The figures of the sold products, from the catalogue when it is
    // complete, else each product looked up on db.
    static Result figuresOf(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                            const Sold& sold, const Catalogue& catalogue, int top);
    // The same, everything read on db. The period's days must be valid.
    static Result read(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                       const ReportPeriod& period, int top);
};
