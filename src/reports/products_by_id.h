#pragma once

#include "storage/direct_statement.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

// Products of a branch found by their ids in one statement rather than one
// lookup each: the ids go in as one list, each found by the catalogue's id
// index in the list's order.
class ProductsById {
public:
    // Calls `found(i, q)` for each id of the list that names a product of
    // the branch, i its place in the list and q standing on its row: the
    // product columns asked (`columns`, of products `p`) from column 1 on.
    using Found = std::function<void(std::size_t, const DirectStatement&)>;
    static void read(QSqlDatabase& db, const QString& organizationId, const QString& branchId,
                     const QString& columns, const std::vector<QByteArrayView>& ids, const Found& found);
};
