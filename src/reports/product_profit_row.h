#pragma once

#include <QString>

// One product's sales of a period and their profit at today's cost price:
// the product's name ("?" when it is gone), the quantity sold, the revenue
// (its line totals), the quantity at today's cost price and the revenue
// less that cost.
struct ProductProfitRow {
    QString productName;
    double quantitySold = 0.0;
    double revenue = 0.0;
    double costEstimate = 0.0;
    double grossProfit = 0.0;
};
