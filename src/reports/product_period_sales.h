#pragma once

#include "reports/report_period.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

// Each product sold in a period with its name and today's cost price, as
// profit by product and the estimated tax by product list them.
//
// The sums come from the kept product sales of whole years and months and
// from the invoices of the days around them (KeptSalesPieces), each piece
// read in product order and the pieces merged here, so no grouping pass
// over all of them; the names, cost prices and frozen flags then come from
// the catalogue, in one pass in product order beside the sums when many
// products sold, or product by product when few did. A product gone since
// (or of another branch) reads "?" at cost 0. Frozen products and products
// whose lines in the period all went again are left out. The lines are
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
    // of that warehouse count.
    static std::vector<Line> read(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                  const ReportPeriod& period, const std::optional<QString>& warehouseId);

    // Up to this many products sold are looked up one by one; more are read
    // in one pass over the branch's catalogue.
    static constexpr std::size_t kLookedUpOneByOne = 2000;
};
