#pragma once

#include <QString>

// The estimated sales tax of one product's sales in a period: the
// product's name ("?" when it is gone) and the store's tax percent of its
// line totals.
struct ProductTaxRow {
    QString productName;
    double estimatedTax = 0.0;
};
