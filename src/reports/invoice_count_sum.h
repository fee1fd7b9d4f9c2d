#pragma once

#include <QtGlobal>

// How many invoices a period holds and the sum of their totals.
struct InvoiceCountSum {
    qint64 count = 0;
    double sum = 0.0;
    bool operator==(const InvoiceCountSum&) const = default;
};
