#pragma once

#include <QtGlobal>

// How many documents a period holds: sales invoices (leaving out voided
// invoices and price quotes), purchase invoices (leaving out voided ones)
// and expenses.
struct DocumentCounts {
    qint64 sales = 0;
    qint64 purchases = 0;
    qint64 expenses = 0;
    bool operator==(const DocumentCounts&) const = default;
};
