#pragma once

#include "reports/product_sum_list.h"
#include "reports/report_period.h"

#include <QSqlDatabase>
#include <QString>
#include <QByteArrayView>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

// Each product sold in a period with its name and today's cost price, as
// profit by product and the estimated tax by product list them.
//
// The sums come from the kept product sales of whole years and months and
// from the invoices of the days around them (KeptSalesPieces), each piece
// read in product order and the pieces merged here, so no grouping pass
// over all of them; the names, cost prices and frozen flags then come from
// the catalogue: for a period read as at most one kept month and
// stretches of days, found by id in the statements that read the sums
// (JoinedProductSales); else in one pass in name order when many products
// sold, or found by id in one statement when few did. A large catalogue's sums are read in
// ranges of product ids at once, the catalogue's pass beside them. A
// product gone since (or of another branch) reads "?" at cost 0. Frozen
// products and products whose lines in the period all went again are left
// out. The lines are
// ordered by name, then product id, in SQLite's BINARY order: the order of
// `ORDER BY name, productId` on the same rows.
class ProductPeriodSales {
public:
    struct Line {
        QString name;
        double quantity = 0;
        double revenue = 0;
        double costPrice = 0;
    };

    // The period's days must be valid. With a warehouse only the invoices
    // of that warehouse count. `parts` ranges of product ids are read at
    // once, each on a connection of its own, with the catalogue beside
    // them (0 or 1: all on db, measured the faster on a large store). A
    // period read as one kept month and days (JoinedProductSales) is read
    // in `parts` ranges, each with its products found by id (0: as many as
    // suit the catalogue, JoinedProductSales::partsFor; 1: on db alone).
    // When db cannot share its rows with other connections (a transaction
    // open on it, a database in memory), or another connection commits
    // during the reads, everything is read on db alone.
    static std::vector<Line> read(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                  const ReportPeriod& period, const std::optional<QString>& warehouseId,
                                  int parts = 0);

    // A category's share of the period over all warehouses: the
    // quantities of the products read() would list (sold, still in the
    // branch, not frozen) summed by their category id, empty for a product
    // without one. One entry per category id, in id order. `parts` as for
    // read().
    struct CategoryQuantity {
        QString categoryId;
        double quantity = 0;
    };
    static std::vector<CategoryQuantity> soldByCategory(QSqlDatabase& db, const QString& organizationId,
                                                        const QString& branchId, const ReportPeriod& period,
                                                        int parts = 0);

    // Up to this many products sold, or a tenth of the branch's catalogue
    // when that is more, are found by id (in one statement, ProductsById);
    // more are read in one pass over the catalogue. Finding one by id costs
    // about as much as ten rows of that pass.
    static constexpr std::size_t kLookedUpOneByOne = 2000;
    static std::size_t lookedUpAtMost(std::size_t branchProducts) {
        return std::max(kLookedUpOneByOne, branchProducts / 10);
    }
    // A branch of this many products or more is read in parts.
    static constexpr qint64 kReadInPartsFrom = 10000;

    // Each product's sums of the period over all warehouses in product id
    // order (the stored ids' bytes, SQLite's BINARY order), read on db
    // alone: its item lines (0 or fewer when they all went again), quantity
    // and line totals; `products` gets how many products the branch's
    // catalogue holds. The period's days must be valid.
    static ProductSumList productSums(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                      const ReportPeriod& period, std::size_t& products);
};
