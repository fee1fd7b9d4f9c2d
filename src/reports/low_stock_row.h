#pragma once

#include <QString>

// A product at or below the low-stock threshold, with its quantity in the
// default warehouse (0 when it has no stock row there).
struct LowStockRow {
    QString id;
    QString name;
    double stockQty = 0.0;
    double salePrice = 0.0;
    double costPrice = 0.0;
};
