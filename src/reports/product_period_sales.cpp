/*
 * Turns a branch's period into sold lines per product, or into sold quantities per category. Both
 * readings take the period as pieces of kept sales, sum them per product in id order, and then
 * match those sums with catalogue data. With two or more parts, the id space is cut into ranges
 * read at once on connections of their own, while another pass reads the catalogue beside them. If
 * that cannot be done or fails, everything is summed again on the caller's connection and the side
 * pass's result is thrown away. The product count of the branch is read first, because it sizes
 * the buffers and guides the choice of parts.
 */
#include "reports/product_period_sales.h"

#include "reports/catalogue_costs.h"
#include "reports/joined_product_sales.h"
#include "reports/kept_sales_pieces.h"
#include "reports/product_sum_reads.h"
#include "reports/products_by_id.h"
#include "reports/sold_products.h"
#include "storage/binary_text_order.h"
#include "storage/concurrent_reads.h"
#include "storage/direct_statement.h"

#include <QHash>
#include <QVariantList>
#include <algorithm>
#include <atomic>

namespace {
using Piece = ProductSalesPeriodPlan::Piece;
using Sum = ProductSumList::Sum;

// The category of every product of the branch that is not frozen, in id
// order, ids and category ids end to end in one buffer; read in one pass
// over the products' id index.
class CategoryPass {
public:
    // Leaves either the whole list or an empty one. `expected` only sizes the buffers, so a wrong
    // count costs reallocations, not rows. Rows are appended, so the object must be empty on
    // entry; an abandoned pass clears itself and may be read again.
    void read(QSqlDatabase& db, const QString& org, const QString& branch, std::size_t expected,
              const std::atomic<bool>& wanted) {
        _rows.reserve(expected);
        _bytes.reserve(expected * (ProductSumList::kUuidSize + ProductSumList::kUuidSize));
        // The unary plus walks the id index, already in id order, rather
        // than the branch's index and a sort.
        DirectStatement q(db, QStringLiteral("SELECT id, COALESCE(categoryId, '') FROM products WHERE "
                                             "+organizationId = ? AND +branchId = ? AND isFrozen = 0 ORDER BY id"));
        q.bind({org, branch});
        _complete = CatalogueCosts::readWhileWanted(q, wanted, [&] {
            const QByteArrayView id = q.utf8(0);
            const QByteArrayView category = q.utf8(1);
            // The offset is taken before the bytes are appended, so it marks where this product's
            // id begins. Offsets stay right when the buffer grows and moves, which pointers would
            // not.
            _rows.push_back({qsizetype(_bytes.size()), int(id.size()), int(category.size())});
            _bytes.append(id.data(), std::size_t(id.size()));
            _bytes.append(category.data(), std::size_t(category.size()));
        });
        // A pass stopped halfway would make the products after the stop look frozen or gone, and
        // their quantities would silently drop out of the categories.
        if (!_complete) {
            _rows.clear();
            _bytes.clear();
        }
    }
    bool complete() const { return _complete; }

    // The quantities of the list's sold products summed by category, each
    // product found by walking both lists in id order.
    QHash<QString, double> sold(const ProductSumList& list) const {
        // The keys are views into `_bytes`, which does not change here, so no category id is
        // copied per product; each distinct one becomes a QString once, at the end.
        QHash<QByteArrayView, double> byCategory;
        std::size_t at = 0;
        for (const Sum& s : list.sums) {
            // A product whose lines all went again has no sale to count, and skipping it keeps a
            // category from appearing with nothing sold.
            if (s.lines <= 0) {
                continue;
            }
            const QByteArrayView id = list.idOf(s);
            // `at` only moves forward, so both lists must be in the order of compareStored. With
            // rows a, c, d and sold b, c: for b the walk passes a and stops at c without a match;
            // for c it matches at once.
            while (at < _rows.size() && BinaryTextOrder::compareStored(idAt(at), id) < 0) {
                ++at;
            }
            // A sold product without a row (frozen, gone or of another branch) adds to no
            // category. `at` stays where it is, since that row may belong to the next sold
            // product.
            if (at < _rows.size() && BinaryTextOrder::compareStored(idAt(at), id) == 0) {
                const Row& r = _rows[at];
                // The category id lies directly behind the product id: a row at 100 with a 36-byte
                // id has its category at 136. Products without a category are summed under the
                // empty key.
                byCategory[QByteArrayView(_bytes.data() + r.at + r.idSize, r.categorySize)] += s.quantity;
            }
        }
        QHash<QString, double> out;
        out.reserve(byCategory.size());
        for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it) {
            out.insert(QString::fromUtf8(it.key()), it.value());
        }
        return out;
    }

private:
    struct Row {
        qsizetype at = 0;
        int idSize = 0;
        int categorySize = 0;
    };
    // The view holds only until `_bytes` is next changed.
    QByteArrayView idAt(std::size_t i) const { return QByteArrayView(_bytes.data() + _rows[i].at, _rows[i].idSize); }

    std::string _bytes;
    std::vector<Row> _rows;
    bool _complete = false;
};

// The sold products' quantities by category, the products found by id in
// one statement.
QHash<QString, double> categoriesLookedUp(QSqlDatabase& db, const QString& org, const QString& branch,
                                          const ProductSumList& list) {
    // Filled in step with `ids`, so the index handed back for an id also finds its sum. The
    // pointers lead into `list`, which must outlive the statement.
    std::vector<const Sum*> sold;
    std::vector<QByteArrayView> ids;
    for (const Sum& s : list.sums) {
        if (s.lines > 0) {
            sold.push_back(&s);
            ids.push_back(list.idOf(s));
        }
    }
    QHash<QString, double> out;
    // The two expressions asked for are read back as columns 1 and 2. A product the statement does
    // not find gets no callback and so adds nothing, as in CategoryPass.
    ProductsById::read(db, org, branch, QStringLiteral("COALESCE(p.categoryId, ''), p.isFrozen = 0"), ids,
                       [&](std::size_t i, const DirectStatement& q) {
                           if (q.whole(2) != 0) {
                               out[q.string(1)] += sold[i]->quantity;
                           }
                       });
    return out;
}

} // namespace

std::vector<ProductPeriodSales::Line> ProductPeriodSales::read(QSqlDatabase& db, const QString& org,
                                                               const QString& branch, const ReportPeriod& period,
                                                               const std::optional<QString>& warehouseId, int parts) {
    std::optional<QString> warehouse;
    // A blank warehouse id counts as none given, so it does not narrow the sums to a warehouse
    // without a name.
    if (warehouseId && !warehouseId->trimmed().isEmpty()) {
        warehouse = warehouseId->trimmed();
    }
    const QList<Piece> pieces = KeptSalesPieces::of(db, org, branch, period);
    if (JoinedProductSales::suits(pieces)) {
        // A month or some days: the products sold found by id as their sums
        // are read, not a pass over the whole catalogue.
        return JoinedProductSales::read(db, org, branch, pieces, warehouse, parts);
    }
    const std::size_t products = ProductSumReads::branchProducts(db, org, branch);
    // On the caller's connection unless parts are asked for: on 100,000
    // products and five years of sales the parts with the catalogue's pass
    // beside them took longer than the same statements one after the other
    // (a month: 141-163 ms against 73-85 ms; a year: 264-323 ms against
    // 236-290 ms).
    parts = ProductSumReads::partsFor(products, parts > 0 ? parts : 1);
    ProductSumList list;
    CatalogueCosts catalogue;
    const std::vector<ProductIdRange> ranges = ProductIdRange::cut(parts);
    const ProductSumReads::PartSums inRange = [&](QSqlDatabase& part, std::size_t i, std::size_t) {
        // The last argument is the range's even share of the products, rounded up past the
        // division: 1000 products in 4 ranges give 251 each.
        return ProductSumReads::periodSums(part, org, branch, pieces, warehouse, ranges[i], products / ranges.size() + 1);
    };
    const ProductSumReads::SidePass names = [&](QSqlDatabase& part, const std::atomic<bool>& wanted) {
        catalogue.read(part, org, branch, CatalogueCosts::Order::byName, wanted, products);
    };
    std::vector<ProductSumList> inParts;
    if (parts >= 2 && ConcurrentReads::possible(db) &&
        ProductSumReads::readInParts(db, int(ranges.size()), products, inRange, inParts, names)) {
        // The ranges are cut by product id, so no product is in two parts, and laying the parts
        // end to end keeps the id order.
        list = ProductSumList::joined(std::move(inParts));
    } else {
        list = ProductSumReads::periodSums(db, org, branch, pieces, warehouse, ProductIdRange{}, products);
        // The side pass may have filled the catalogue before the parts failed; emptied, it cannot
        // put names and costs of that earlier reading beside sums read afresh.
        catalogue = CatalogueCosts{};
    }
    std::vector<SoldProducts::Sold> sold = SoldProducts::of(db, org, branch, list, &catalogue, products);
    std::vector<Line> out;
    out.reserve(sold.size());
    for (SoldProducts::Sold& s : sold) {
        // Only the name is moved out; the sum is read through a pointer, while `list` is still
        // alive.
        out.push_back({std::move(s.name), s.sum->quantity, s.sum->revenue, s.costPrice});
    }
    return out;
}

// Sums the whole id range on the caller's connection, over all warehouses. `products` is an
// output: it is set to the branch's product count before the sums use it.
ProductSumList ProductPeriodSales::productSums(QSqlDatabase& db, const QString& org, const QString& branch,
                                              const ReportPeriod& period, std::size_t& products) {
    products = ProductSumReads::branchProducts(db, org, branch);
    return ProductSumReads::periodSums(db, org, branch, KeptSalesPieces::of(db, org, branch, period), std::nullopt,
                                       ProductIdRange{}, products);
}

std::vector<ProductPeriodSales::CategoryQuantity> ProductPeriodSales::soldByCategory(QSqlDatabase& db,
                                                                                   const QString& org,
                                                                                   const QString& branch,
                                                                                   const ReportPeriod& period,
                                                                                   int parts) {
    const QList<Piece> pieces = KeptSalesPieces::of(db, org, branch, period);
    const std::size_t products = ProductSumReads::branchProducts(db, org, branch);
    // Unlike in `read`, the caller's `parts` goes to partsFor as it is, without turning zero or
    // less into 1 first.
    parts = ProductSumReads::partsFor(products, parts);
    ProductSumList list;
    CategoryPass categories;
    const std::vector<ProductIdRange> ranges = ProductIdRange::cut(parts);
    const ProductSumReads::PartSums inRange = [&](QSqlDatabase& part, std::size_t i, std::size_t) {
        return ProductSumReads::periodSums(part, org, branch, pieces, std::nullopt, ranges[i], products / ranges.size() + 1);
    };
    const ProductSumReads::SidePass pass = [&](QSqlDatabase& part, const std::atomic<bool>& wanted) {
        categories.read(part, org, branch, products, wanted);
    };
    std::vector<ProductSumList> inParts;
    if (parts >= 2 && ConcurrentReads::possible(db) &&
        ProductSumReads::readInParts(db, int(ranges.size()), products, inRange, inParts, pass)) {
        list = ProductSumList::joined(std::move(inParts));
    } else {
        list = ProductSumReads::periodSums(db, org, branch, pieces, std::nullopt, ProductIdRange{}, products);
        categories = CategoryPass{};
    }
    QHash<QString, double> sums;
    // When few products sold, they are looked up by id even if the side pass has finished; both
    // ways leave out frozen products and give the same sums.
    if (list.soldCount() <= lookedUpAtMost(products)) {
        sums = categoriesLookedUp(db, org, branch, list);
    } else {
        if (!categories.complete()) {
            // No parts run beside this pass, so the flag stays true and nothing here calls the
            // reading off.
            const std::atomic<bool> wanted{true};
            categories.read(db, org, branch, products, wanted);
        }
        sums = categories.sold(list);
    }
    std::vector<CategoryQuantity> out;
    out.reserve(std::size_t(sums.size()));
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        out.push_back({it.key(), it.value()});
    }
    // One order whatever the hash's: the caller binds them in this order.
    std::sort(out.begin(), out.end(),
              [](const CategoryQuantity& a, const CategoryQuantity& b) { return a.categoryId < b.categoryId; });
    return out;
}

