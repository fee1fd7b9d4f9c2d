#pragma once

#include "reports/catalogue_costs.h"
#include "reports/product_sum_list.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

// The products a list of sums sold, with their names and today's cost
// prices, in name then id order (SQLite's BINARY order): a product gone
// since, or of another branch, reads "?" at cost 0.
class SoldProducts {
public:
    struct Sold {
        const ProductSumList::Sum* sum = nullptr;
        QString name;
        double costPrice = 0;
    };

    // Found by id in one statement when few sold, else from the catalogue in name
    // order (`read` when it is complete, else read here of about `products`
    // rows). Frozen products are left out unless `frozenToo`.
    static std::vector<Sold> of(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                                const ProductSumList& list, const CatalogueCosts* read, std::size_t products,
                                bool frozenToo = false);
    // The same from a complete catalogue in name order.
    static std::vector<Sold> fromCatalogue(const CatalogueCosts& byName, const ProductSumList& list, bool frozenToo);
};
