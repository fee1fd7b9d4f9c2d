/*
 * Cuts a branch's products into consecutive ranges of names by reading the name at evenly spaced
 * offsets in the sorted list, and writes a range as an SQL condition. The count kept for the
 * branch sets the offsets. If it is out of date the ranges come out uneven or fewer, but still
 * cover the whole list, because the first has no low bound and the last no high one.
 */
#include "reports/report_name_ranges.h"

#include "storage/direct_statement.h"

#include <algorithm>

QString ReportNameRanges::Range::condition(const QString& column, Order order) const {
    return ReportBounds<QString>::condition(order == Order::noCase ? column + QStringLiteral(" COLLATE NOCASE")
                                                                   : column);
}

std::vector<ReportNameRanges::Range> ReportNameRanges::of(QSqlDatabase& db, const QString& organizationId,
                                                          const QString& branchId, Order order, int parts,
                                                          qint64 products) {
    if (parts <= 1 || products < parts) {
        return {Range{}};
    }
    // The name at each cut's place in the order, read from the name index
    // (idx_products_scope_name_cost for BINARY, uq_products_scope_name_nocase
    // for NOCASE) without reading a product's row.
    DirectStatement q(db, QStringLiteral("SELECT name FROM products WHERE organizationId = ? AND branchId = ? ORDER BY "
                                         "name%1 LIMIT 1 OFFSET ?")
                              .arg(order == Order::noCase ? QStringLiteral(" COLLATE NOCASE") : QString()));
    std::vector<QString> cuts;
    for (int k = 1; k < parts; ++k) {
        // Multiplying before dividing spreads the remainder: 10 products in 4 parts give offsets
        // 2, 5 and 7.
        q.bind({organizationId, branchId, qlonglong(products * k / parts)});
        // An offset past the last row means the count was too high; later ones lie no nearer, so
        // the last range takes the rest.
        if (!q.next() || q.isNull(0)) {
            break;
        }
        QString name = q.value(0).toString();
        // Two cuts at one name would leave an empty range between them.
        if (cuts.empty() || cuts.back() != name) {
            cuts.push_back(std::move(name));
        }
    }
    std::vector<Range> out(cuts.size() + 1);
    // Cuts F and M give three ranges: below F, F up to M, and M onwards.
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        out[i].high = cuts[i];
        out[i + 1].low = cuts[i];
    }
    return out;
}

qint64 ReportNameRanges::branchProducts(QSqlDatabase& db, const QString& organizationId, const QString& branchId) {
    DirectStatement q(db, QStringLiteral("SELECT products FROM branchProductCounts WHERE organizationId = ? AND "
                                         "branchId = ?"));
    q.bind({organizationId, branchId});
    // A missing or negative count becomes 0, for which of() returns one range.
    return q.next() ? std::max<qint64>(q.whole(0), 0) : 0;
}
