#pragma once

#include "catalog/product_sale_unit_input.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// What the product editor hands back to its opener on submit. The editor
// writes nothing itself: a new product goes to addProduct (with warehouseId)
// and replaceProductSaleUnits, an edited one to updateProductDetails and
// replaceProductSaleUnits.
struct AddProductDialogResult {
    QString name;
    double salePrice = 0;
    double costPrice = 0;
    // Always 0 for a service.
    double stockQty = 0;
    std::optional<QString> barcode;
    std::optional<QString> categoryId;
    std::optional<QString> description;
    // The stock (smallest) unit; the editor shows the main (outermost) one.
    std::optional<QString> unitName;
    std::optional<QString> imagePath;
    std::optional<QDate> expiryDate;
    bool isService = false;
    bool isHidden = false;
    bool isFrozen = false;
    std::vector<ProductSaleUnitInput> saleUnits;
    // Only when the warehouse picker was shown (a new stocked product and at
    // least two warehouses).
    std::optional<QString> warehouseId;
};
