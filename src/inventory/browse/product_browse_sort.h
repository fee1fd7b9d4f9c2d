#pragma once

#include "catalog/product_row.h"

#include <QHash>
#include <QString>
#include <vector>

// The order of the browse table. The column index counts the table's
// columns as shown: name, description, category, unit, sale price, then
// cost and quantity when the cost column is shown, else quantity and name.
// Texts compare lower-cased by character code, numbers as reals; equal keys
// fall back to the name from A to Z whatever the direction.
class ProductBrowseSort {
public:
    int column = 0;
    bool ascending = true;

    // A click on a header: another column sorts ascending, the same column
    // turns its direction round.
    void choose(int clickedColumn);

    // The rows in this order; categoryNames maps a category id to its name.
    std::vector<ProductRow> sorted(std::vector<ProductRow> rows, const QHash<QString, QString>& categoryNames,
                                   bool showCost) const;
};
