#pragma once

#include <QDateTime>

// The sales of one calendar day of a store-movement period.
struct StoreMovementDailyPoint {
    QDateTime day; // local midnight of the day
    double totalSales = 0.0;
    bool operator==(const StoreMovementDailyPoint&) const = default;
};
