#pragma once

#include <QString>

// Stock written off as damaged in a period: when (its local-time date
// text), how much (as stored, the sign of the write-off included), of which
// product, in which warehouse and why.
struct DamagedStockRow {
    QString movementDate;
    double quantity = 0.0;
    QString productName;
    QString warehouseName;
    QString reason;
};
