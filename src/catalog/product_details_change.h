#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The whole product form as saved by updateProductDetails.
struct ProductDetailsChange {
    QString productId;
    QString name;
    double salePrice = 0;
    double costPrice = 0;
    // The quantity wanted in the warehouse below (the default warehouse when
    // none is given).
    double quantity = 0;
    std::optional<QString> barcode;
    std::optional<QString> categoryId;
    std::optional<QString> description;
    std::optional<QString> unitName;
    std::optional<QString> imagePath;
    std::optional<QDate> expiryDate;
    bool isService = false;
    bool isFrozen = false;
    std::optional<QString> warehouseId;
};
