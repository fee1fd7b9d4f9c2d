#pragma once

#include "reports/report_bounds.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

// A branch's products cut into ranges of their names, in the order a list
// sorts them by, for a list ordered by name (then id) that is read in parts.
// The cuts are names of the branch's products, found in that order from
// its name index, and a range runs from one cut (included) to the next (left
// out): products of one name under the order (names that differ only in
// case, under NOCASE) fall in one range, so each range keeps its own name
// then id order and the ranges follow each other. A product's name is never
// null (the table refuses one), so no range needs to take in nulls.
class ReportNameRanges {
public:
    enum class Order { binary, noCase };

    struct Range : ReportBounds<QString> {
        // " AND column >= ? AND column < ?" for the bounds it has, under the
        // order's collation; bound by binds().
        QString condition(const QString& column, Order order) const;
    };

    // Up to `parts` ranges of about `products` / `parts` products each (the
    // branch's product count, as kept); one range of every name when parts
    // is 1 or the branch has too few products to cut.
    static std::vector<Range> of(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                 Order order, int parts, qint64 products);

    // The branch's product count as kept beside its catalogue.
    static qint64 branchProducts(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
};
