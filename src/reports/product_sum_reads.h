#pragma once

#include "reports/product_sales_period_plan.h"
#include "reports/product_sum_list.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

// How the sales by product of a period are read: the sums of its pieces
// (kept years and months, stretches of stamps) merged in product id order,
// in ranges of ids on connections of their own when the catalogue is
// large, with a pass over the catalogue beside them.
class ProductSumReads {
public:
    using Piece = ProductSalesPeriodPlan::Piece;

    // The period's sums of the products in the range, every piece merged
    // in, with a warehouse only its invoices. `expected` is about how many
    // products the range holds.
    static ProductSumList periodSums(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                     const QList<Piece>& pieces, const std::optional<QString>& warehouseId,
                                     const ProductIdRange& range, std::size_t expected);

    // The sums of part `part` of `parts`, read on the given connection, in
    // product id order; parts that are joined or merged into the whole.
    using PartSums = std::function<ProductSumList(QSqlDatabase&, std::size_t part, std::size_t parts)>;
    // What is read beside the sums (a pass over the catalogue), on a
    // connection of its own; it may stop early once `wanted` turns false.
    using SidePass = std::function<void(QSqlDatabase&, const std::atomic<bool>& wanted)>;
    // Many products' sums read in parts at once, with the pass beside
    // them, each on a connection of its own; false when they could not read
    // one state (a commit came between), and the caller reads alone. The
    // pass is told to stop when so few products sold that they are found
    // by id. The parts are left in `sums`, in part order.
    static bool readInParts(QSqlDatabase& db, int parts, std::size_t products, const PartSums& sumsOf,
                            std::vector<ProductSumList>& sums, const SidePass& beside);

    // How many products the branch's catalogue holds, as kept beside it.
    static std::size_t branchProducts(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
    // The parts a read of the branch's products is cut into: the number
    // asked, or, when none is, one a thread of the machine for a large
    // catalogue and one for a small one (a connection of its own would cost
    // more than it spares).
    static int partsFor(std::size_t products, int parts);
};
