#pragma once

#include <QString>
#include <QVariantMap>

// One recorded write-off of damaged stock: when, which product ("?" when
// it is gone), how much left the warehouse (positive), from which
// warehouse (empty when unknown) and why (empty when no reason was kept).
struct DamagedStockHistoryRow {
    QString movementDate;
    QString productName;
    double quantity = 0;
    // The same as the movement moved it: below zero out of the warehouse.
    double signedQuantity = 0;
    QString warehouseName;
    QString reason;

    static DamagedStockHistoryRow fromMap(const QVariantMap& row);
};
