#include "reports/product_sum_reads.h"

#include "reports/kept_sales_pieces.h"
#include "reports/period_figures_reader.h"
#include "reports/product_period_sales.h"
#include "storage/concurrent_reads.h"
#include "storage/direct_statement.h"
#include "storage/schema/product_sales_totals_schema.h"

#include <QVariantList>
#include <algorithm>
#include <vector>

namespace {
using Piece = ProductSalesPeriodPlan::Piece;

// A piece's sums per product in id order, its sign applied: a kept year or
// month is read in the order of its key (of one warehouse, or over all of
// them), a stretch of stamps grouped by product.
ProductSumList pieceSums(QSqlDatabase& db, const QString& org, const QString& branch, const Piece& p,
                         const std::optional<QString>& warehouse, const ProductIdRange& range, std::size_t expected) {
    QString sql;
    QVariantList binds{org, branch};
    if (p.kind == Piece::Kind::stamps) {
        // A stamp that names no calendar month is in no kept period, so in
        // no stretch.
        sql = QStringLiteral("SELECT it.productId, COUNT(*), SUM(COALESCE(it.quantity, 0)), "
                             "SUM(COALESCE(it.lineTotal, 0)) FROM salesInvoices i JOIN salesInvoiceItems it ON "
                             "it.invoiceId = i.id WHERE i.organizationId = ? AND i.branchId = ? AND %1 AND %2 IS NOT "
                             "NULL AND ")
                  .arg(KeptSalesPieces::stampRange(p, QStringLiteral("i.invoiceDate")),
                       ProductSalesTotalsSchema::monthOf(QStringLiteral("i.invoiceDate"))) +
              PeriodFiguresReader::reportableSale(QStringLiteral("i"));
        binds << p.from << p.to;
        if (warehouse) {
            sql += QStringLiteral(" AND i.warehouseId = ?");
            binds << *warehouse;
        }
        sql += range.clause(QStringLiteral("it.productId"), binds);
        sql += QStringLiteral(" GROUP BY it.productId ORDER BY it.productId");
    } else if (warehouse) {
        sql = QStringLiteral("SELECT productId, lines, quantity, revenue FROM productSalesTotals WHERE organizationId = "
                             "? AND branchId = ? AND period = ? AND warehouseId = ?");
        binds << p.period << *warehouse;
        sql += range.clause(QStringLiteral("productId"), binds);
        sql += QStringLiteral(" ORDER BY productId");
    } else {
        // Over all warehouses: one kept row per product.
        sql = QStringLiteral("SELECT productId, lines, quantity, revenue FROM productBranchSalesTotals WHERE "
                             "organizationId = ? AND branchId = ? AND period = ?");
        binds << p.period;
        sql += range.clause(QStringLiteral("productId"), binds);
        sql += QStringLiteral(" ORDER BY productId");
    }
    DirectStatement q(db, sql);
    q.bind(binds);
    ProductSumList out;
    // Grown step by step, a list of many products is copied again and again
    // into fresh memory.
    out.sums.reserve(expected);
    out.ids.reserve(expected * ProductSumList::kUuidSize);
    while (q.next()) {
        out.add(q.utf8(0), q.whole(1), q.real(2), q.real(3));
    }
    if (p.sign < 0) {
        for (ProductSumList::Sum& s : out.sums) {
            s.lines = -s.lines;
            s.quantity = -s.quantity;
            s.revenue = -s.revenue;
        }
    }
    return out;
}

} // namespace

ProductSumList ProductSumReads::periodSums(QSqlDatabase& db, const QString& org, const QString& branch,
                                           const QList<Piece>& pieces, const std::optional<QString>& warehouse,
                                           const ProductIdRange& range, std::size_t expected) {
    std::vector<ProductSumList> lists;
    lists.reserve(std::size_t(pieces.size()));
    for (const Piece& p : pieces) {
        // A stretch of days holds few of them.
        const std::size_t of = p.kind == Piece::Kind::stamps ? std::min<std::size_t>(expected, 1024) : expected;
        lists.push_back(pieceSums(db, org, branch, p, warehouse, range, of));
    }
    // The two shortest merged first, again and again: the few products of
    // each stretch of days go into a kept year's or month's long list once
    // together, rather than each stretch copying the long list anew.
    const auto longer = [](const ProductSumList& a, const ProductSumList& b) { return a.sums.size() > b.sums.size(); };
    std::make_heap(lists.begin(), lists.end(), longer);
    while (lists.size() > 1) {
        std::pop_heap(lists.begin(), lists.end(), longer);
        ProductSumList a = std::move(lists.back());
        lists.pop_back();
        std::pop_heap(lists.begin(), lists.end(), longer);
        lists.back() = ProductSumList::merged(std::move(a), std::move(lists.back()));
        std::push_heap(lists.begin(), lists.end(), longer);
    }
    return lists.empty() ? ProductSumList{} : std::move(lists.front());
}

bool ProductSumReads::readInParts(QSqlDatabase& db, int parts, std::size_t products, const PartSums& sumsOf,
                                  std::vector<ProductSumList>& sums, const SidePass& beside) {
    const std::size_t count = std::size_t(std::max(parts, 1));
    sums.assign(count, ProductSumList{});
    std::atomic<bool> sideWanted{true};
    std::atomic<std::size_t> partsLeft{count};
    std::vector<ConcurrentReads::Work> works;
    for (std::size_t i = 0; i < count; ++i) {
        works.push_back([&, i](QSqlDatabase& part) {
            sums[i] = sumsOf(part, i, count);
            // The last part to end knows how many sold: when few did, the
            // catalogue is not needed and its pass stops. (Parts may hold
            // the same products: their sum is never below the count.)
            if (partsLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                std::size_t sold = 0;
                for (const ProductSumList& s : sums) {
                    sold += s.soldCount();
                }
                if (sold <= ProductPeriodSales::lookedUpAtMost(products)) {
                    sideWanted = false;
                }
            }
        });
    }
    works.push_back([&](QSqlDatabase& part) { beside(part, sideWanted); });
    return ConcurrentReads::run(db, works);
}

std::size_t ProductSumReads::branchProducts(QSqlDatabase& db, const QString& org, const QString& branch) {
    DirectStatement q(db, QStringLiteral("SELECT products FROM branchProductCounts WHERE organizationId = ? AND "
                                         "branchId = ?"));
    q.bind({org, branch});
    return q.next() ? std::size_t(std::max<qint64>(q.whole(0), 0)) : 0;
}

int ProductSumReads::partsFor(std::size_t products, int parts) {
    if (parts > 0) {
        return parts;
    }
    return products >= std::size_t(ProductPeriodSales::kReadInPartsFrom) ? ConcurrentReads::usefulParts() : 1;
}
