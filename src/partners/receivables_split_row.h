#pragma once

#include <QString>

// What a customer owes, split into the part from deferred invoices and the
// part from opening balances (payments and credits shared in proportion).
struct ReceivablesSplitRow {
    QString id;
    QString name;
    double balanceTotal = 0.0;
    double balanceDeferredInvoices = 0.0;
    double balanceOpeningCash = 0.0;
};

// The split of every customer's balance, summed over the customers.
struct ReceivablesSplitTotals {
    double deferredInvoices = 0.0;
    double openingCash = 0.0;
};
