#pragma once

#include <QString>

// The estimated sales tax of a period per product or per customer: the
// product's name ("?" when it is gone) or the customer's (a stand-in name
// for sales without a known customer), and the store's tax percent of the
// line totals.
struct EstimatedTaxRow {
    QString name;
    double estimatedTax = 0.0;
};
