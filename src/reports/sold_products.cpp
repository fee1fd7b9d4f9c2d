/*
 * Pairs the sums of products that sold with each product's name and cost price, in name then id
 * order. A few are looked up by id and sorted; many are placed into a catalogue already in that
 * order, which saves the sort. Either way sums without lines are skipped and products no longer
 * found are kept as "?". The results point into the caller's list, which must outlive them
 * unchanged.
 */
#include "reports/sold_products.h"

#include "reports/product_period_sales.h"
#include "reports/products_by_id.h"
#include "storage/binary_text_order.h"
#include "storage/direct_statement.h"

#include <algorithm>
#include <iterator>

namespace {
using Sold = SoldProducts::Sold;
using Sum = ProductSumList::Sum;

// Has no frozen flag to test, so a product gone is listed whatever frozenToo says.
Sold goneSold(const Sum& s) { return {&s, QStringLiteral("?"), 0.0}; }

// The sold products of the list found by id, all in one statement.
std::vector<Sold> lookedUp(QSqlDatabase& db, const QString& org, const QString& branch, const ProductSumList& list,
                           bool frozenToo) {
    // Two lists in step: the id at a place belongs to the sum at the same place, and the lookup
    // reports its finds by that place.
    std::vector<const Sum*> sold;
    std::vector<QByteArrayView> ids;
    for (const Sum& s : list.sums) {
        if (s.lines > 0) {
            sold.push_back(&s);
            ids.push_back(list.idOf(s));
        }
    }
    struct Found {
        QString name;
        double costPrice = 0;
        bool frozen = false;
        bool found = false;
    };
    std::vector<Found> found(sold.size());
    ProductsById::read(db, org, branch,
                       QStringLiteral("COALESCE(p.name, '?'), COALESCE(p.costPrice, 0), COALESCE(p.isFrozen, 0) <> 0"),
                       ids, [&found](std::size_t i, const DirectStatement& q) {
                           // The three expressions asked for start at column 1. A place the lookup
                           // never reports keeps found as false, which marks the product as gone.
                           found[i] = {QString::fromUtf8(q.utf8(1)), q.real(2), q.whole(3) != 0, true};
                       });
    std::vector<Sold> out;
    out.reserve(sold.size());
    for (std::size_t i = 0; i < sold.size(); ++i) {
        if (!found[i].found) {
            out.push_back(goneSold(*sold[i]));
        } else if (frozenToo || !found[i].frozen) {
            out.push_back({sold[i], std::move(found[i].name), found[i].costPrice});
        }
    }
    // Still in the order of the sums; the caller sorts.
    return out;
}

// The id settles equal names, so the order does not depend on which way the products were found.
bool byNameThenId(const ProductSumList& list, const Sold& a, const Sold& b) {
    const int c = BinaryTextOrder::compare(a.name, b.name);
    return c != 0 ? c < 0 : BinaryTextOrder::compareStored(list.idOf(*a.sum), list.idOf(*b.sum)) < 0;
}

} // namespace

std::vector<Sold> SoldProducts::fromCatalogue(const CatalogueCosts& byName, const ProductSumList& list,
                                              bool frozenToo) {
    // Each sold product found in the catalogue by id, then taken in the
    // catalogue's order; the products gone since, not in it, go in at "?"
    // in id order.
    std::vector<const Sum*> sold;
    std::vector<QByteArrayView> ids;
    sold.reserve(list.sums.size());
    ids.reserve(list.sums.size());
    for (const Sum& s : list.sums) {
        if (s.lines > 0) {
            sold.push_back(&s);
            ids.push_back(list.idOf(s));
        }
    }
    std::vector<qsizetype> places;
    byName.findEach(ids, places);
    // One slot for each catalogue row. With a catalogue of A, B, C and sums for C then A, slots 2
    // and 0 are filled, and walking the slots gives A, C without sorting.
    std::vector<const Sum*> at(byName.size(), nullptr);
    std::vector<Sold> gone;
    for (std::size_t j = 0; j < sold.size(); ++j) {
        if (places[j] < 0) {
            gone.push_back(goneSold(*sold[j]));
        } else {
            at[std::size_t(places[j])] = sold[j];
        }
    }
    std::vector<Sold> found;
    found.reserve(list.sums.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (at[i] != nullptr && (frozenToo || !byName.frozenAt(i))) {
            found.push_back({at[i], QString::fromUtf8(byName.nameAt(i)), byName.costPriceAt(i)});
        }
    }
    if (gone.empty()) {
        return found;
    }
    std::vector<Sold> out;
    out.reserve(found.size() + gone.size());
    // A merge needs both sides in byNameThenId order already. "?" is an ordinary name here: a name
    // starting with "!" comes before it, one starting with "A" after it.
    std::merge(std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()),
               std::make_move_iterator(gone.begin()), std::make_move_iterator(gone.end()), std::back_inserter(out),
               [&list](const Sold& a, const Sold& b) { return byNameThenId(list, a, b); });
    return out;
}

std::vector<Sold> SoldProducts::of(QSqlDatabase& db, const QString& org, const QString& branch,
                                   const ProductSumList& list, const CatalogueCosts* read, std::size_t products,
                                   bool frozenToo) {
    if (list.soldCount() <= ProductPeriodSales::lookedUpAtMost(products)) {
        std::vector<Sold> sold = lookedUp(db, org, branch, list, frozenToo);
        std::sort(sold.begin(), sold.end(), [&list](const Sold& a, const Sold& b) { return byNameThenId(list, a, b); });
        return sold;
    }
    // A catalogue that is missing or not read to its end is passed over, since its absent products
    // would be taken for gone.
    if (read != nullptr && read->complete()) {
        return fromCatalogue(*read, list, frozenToo);
    }
    CatalogueCosts catalogue;
    // Stays true, so nothing here calls the read off. The names are copied out of the catalogue,
    // which may therefore end with this call.
    const std::atomic<bool> wanted{true};
    catalogue.read(db, org, branch, CatalogueCosts::Order::byName, wanted, products);
    return fromCatalogue(catalogue, list, frozenToo);
}
