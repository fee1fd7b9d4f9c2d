#pragma once

#include <QString>

// One price of a price list as its update writes it; an item without a
// product id is skipped.
struct PriceListItemInput {
    QString productId;
    double salePrice = 0;
};
