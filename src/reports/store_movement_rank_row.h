#pragma once

#include <QString>

// One line of a top-five list: a product (its revenue and the quantity sold,
// rounded) or a customer (its sales and number of invoices).
struct StoreMovementRankRow {
    QString displayName;
    double amount = 0.0;
    qint64 invoicesCount = 0;
    bool operator==(const StoreMovementRankRow&) const = default;
};
