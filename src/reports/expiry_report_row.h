#pragma once

#include <QString>

// A product's stock in one warehouse whose expiry date falls in a period:
// the product, the warehouse, the stored expiry date text, the quantity in
// stock there and the product's sale and cost prices.
struct ExpiryReportRow {
    QString productId;
    QString name;
    QString warehouseId;
    QString warehouseName;
    QString expiryDate;
    double stockQty = 0.0;
    double salePrice = 0.0;
    double costPrice = 0.0;
};
