#pragma once

#include <QString>
#include <QVariantMap>

// One product's stock in one warehouse, as the per-warehouse stock rows
// keep it.
struct ProductStockRow {
    QString productId;
    QString warehouseId;
    double qty = 0;

    static ProductStockRow fromMap(const QVariantMap& row);
};
