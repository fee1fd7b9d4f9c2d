/*
 * Turns a period's per-product sums into its revenue total, its gross profit and its best sellers.
 * soldIn gathers the sums in id order; figuresOf then pairs each with its cost, name and frozen
 * flag, either by walking a complete catalogue alongside or by looking the ids up. Both ways hand
 * the products to ProductFigureSums in the same order, so the totals are added up alike. read
 * chains these steps on one connection.
 */
#include "reports/period_product_figures.h"

#include "reports/product_period_sales.h"
#include "reports/products_by_id.h"
#include "storage/binary_text_order.h"
#include "storage/direct_statement.h"

#include <QByteArray>
#include <algorithm>
#include <string>
#include <vector>

namespace {
// The figures summed product by product, and the best `top` of the
// products not frozen by revenue, then name.
class ProductFigureSums {
public:
    // A negative top counts as 0, which leaves the ranking empty while the totals are still
    // summed.
    explicit ProductFigureSums(int top) : _top(std::max(top, 0)) {}

    void add(const ProductSumList::Sum& s, bool frozen, double costPrice, QByteArrayView name) {
        // Added before the frozen test, so frozen products count in this sum but not in the profit
        // or the ranking.
        _result.lines += s.revenue;
        if (frozen) {
            return;
        }
        // Revenue 50 for a quantity of 4 at cost 10 adds 10; a product sold below cost takes away
        // from the total.
        _result.grossProfit += s.revenue - s.quantity * costPrice;
        if (_top == 0) {
            return;
        }
        // True only when the new product ranks strictly ahead, so one equal in both revenue and
        // name stays behind those already placed.
        const auto before = [&](const Ranked& r) {
            return s.revenue != r.revenue ? s.revenue > r.revenue : BinaryTextOrder::compareStored(name, r.name) < 0;
        };
        // With the list full, a product not ahead of the last one cannot enter, and its name is
        // never copied.
        if (int(_best.size()) == _top && !before(_best.back())) {
            return;
        }
        // The list is kept best first, so the first entry the product beats marks its place. With
        // top 2 and revenues 90 and 40, a 60 goes between them and the 40 drops off the end.
        const auto at = std::find_if(_best.begin(), _best.end(), before);
        _best.insert(at, Ranked{s.revenue, s.quantity, QByteArray(name.data(), name.size())});
        if (int(_best.size()) > _top) {
            _best.pop_back();
        }
    }

    // To be called once, after the last add: each call appends the ranking to the same result
    // again. Quantities are rounded to whole numbers here, so 2.5 shows as 3.
    PeriodProductFigures::Result result() {
        for (const Ranked& r : _best) {
            _result.topProducts.append({QString::fromUtf8(r.name), r.revenue, qRound64(r.quantity)});
        }
        return _result;
    }

private:
    struct Ranked {
        double revenue = 0;
        double quantity = 0;
        QByteArray name;
    };
    int _top;
    std::vector<Ranked> _best;
    PeriodProductFigures::Result _result;
};

const QByteArrayView kGoneProductName("?");

// Each sold product found by id, all in one statement, then summed in the
// list's order.
void figuresLookedUp(QSqlDatabase& db, const QString& org, const QString& branch, const PeriodProductFigures::Sold& list, ProductFigureSums& figures) {
    struct Found {
        bool found = false;
        bool frozen = false;
        double costPrice = 0;
        QByteArray name;
    };
    std::vector<QByteArrayView> ids;
    ids.reserve(list.sums.size());
    for (const ProductSumList::Sum& s : list.sums) {
        ids.push_back(list.idOf(s));
    }
    // One slot per id, filled by its position, so the order in which rows arrive does not matter.
    // A slot left unfilled marks a product that was not found.
    std::vector<Found> found(ids.size());
    ProductsById::read(db, org, branch,
                       QStringLiteral("COALESCE(p.isFrozen, 0), COALESCE(p.costPrice, 0), COALESCE(p.name, '?')"), ids,
                       [&found](std::size_t i, const DirectStatement& q) {
                           const QByteArrayView name = q.utf8(3);
                           found[i] = {true, q.whole(1) != 0, q.real(2), QByteArray(name.data(), name.size())};
                       });
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const ProductSumList::Sum& s = list.sums[i];
        if (found[i].found) {
            figures.add(s, found[i].frozen, found[i].costPrice, found[i].name);
        } else {
            figures.add(s, false, 0.0, kGoneProductName);
        }
    }
}

} // namespace

PeriodProductFigures::Sold PeriodProductFigures::soldIn(QSqlDatabase& db, const QString& org, const QString& branch,
                                                        const ReportPeriod& period) {
    Sold out;
    // The call fills both halves of out: the returned list becomes its base part, and
    // branchProducts is set through the last argument.
    static_cast<ProductSumList&>(out) = ProductPeriodSales::productSums(db, org, branch, period, out.branchProducts);
    // Those whose lines all went again sold nothing: left out where they
    // lie (their ids stay in the buffer), not copied into a list of their own.
    const auto nothingSold = [](const ProductSumList::Sum& s) { return s.lines <= 0; };
    // remove_if keeps the remaining sums in order, which the side-by-side walk in figuresOf relies
    // on.
    out.sums.erase(std::remove_if(out.sums.begin(), out.sums.end(), nothingSold), out.sums.end());
    return out;
}

bool PeriodProductFigures::worthAPass(std::size_t sold, std::size_t branchProducts) {
    return sold > ProductPeriodSales::lookedUpAtMost(branchProducts);
}

PeriodProductFigures::Result PeriodProductFigures::figuresOf(QSqlDatabase& db, const QString& org,
                                                             const QString& branch, const Sold& sold,
                                                             const Catalogue& catalogue, int top) {
    ProductFigureSums figures(top);
    // Walking a partly read catalogue would take its missing products for gone ones, at cost 0,
    // and overstate the profit.
    if (!catalogue.complete()) {
        figuresLookedUp(db, org, branch, sold, figures);
        return figures.result();
    }
    // Both lists in id order, walked side by side.
    std::size_t at = 0;
    // The position only moves forward, which works because both lists follow the same byte order.
    // With catalogue ids a, c, d and sold ids b, c, the walk stops at c for b, counts b as gone,
    // then matches c at the same place.
    for (const ProductSumList::Sum& p : sold.sums) {
        const QByteArrayView id = sold.idOf(p);
        while (at < catalogue.size() && BinaryTextOrder::compareStored(catalogue.idAt(at), id) < 0) {
            ++at;
        }
        if (at < catalogue.size() && BinaryTextOrder::compareStored(catalogue.idAt(at), id) == 0) {
            figures.add(p, catalogue.frozenAt(at), catalogue.costPriceAt(at), catalogue.nameAt(at));
        } else {
            figures.add(p, false, 0.0, kGoneProductName);
        }
    }
    return figures.result();
}

PeriodProductFigures::Result PeriodProductFigures::read(QSqlDatabase& db, const QString& org, const QString& branch,
                                                        const ReportPeriod& period, int top) {
    const Sold sold = soldIn(db, org, branch, period);
    Catalogue catalogue;
    if (worthAPass(sold.sums.size(), sold.branchProducts)) {
        // The flag stays true throughout, so nothing here calls off the pass.
        const std::atomic<bool> wanted{true};
        catalogue.read(db, org, branch, Catalogue::Order::byId, wanted, sold.branchProducts);
    }
    return figuresOf(db, org, branch, sold, catalogue, top);
}
