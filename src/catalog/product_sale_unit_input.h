#pragma once

#include <QString>
#include <optional>

// One alternate sale unit of a product (a box, a carton) as the product form
// hands it to replaceProductSaleUnits. Fields carry the names of the
// product_sale_units columns they fill.
struct ProductSaleUnitInput {
    QString unitName;
    double toBaseFactor = 1;
    std::optional<QString> parentUnitName;
    std::optional<double> qtyInParent;
    std::optional<QString> barcode;
    std::optional<double> salePrice;
    std::optional<double> costPrice;
    qint64 sortOrder = 0;
};
