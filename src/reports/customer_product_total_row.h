#pragma once

#include <QString>

// What one customer bought of one product in a period: the product's name
// ("?" when it is gone), the quantity and the sum of the line totals.
struct CustomerProductTotalRow {
    QString productName;
    double quantitySold = 0.0;
    double lineTotal = 0.0;
};
