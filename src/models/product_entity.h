#pragma once

#include <QDate>
#include <QString>
#include <optional>

// A product as the product form (or an importer) hands it to addProduct.
// The caller makes the id and copies the scope from the working session.
struct ProductEntity {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    double salePrice = 0;
    double costPrice = 0;
    // The starting quantity: for a stock item it arrives through an
    // opening-stock document, never as a plain column value.
    double stockQty = 0;
    std::optional<QString> barcode;
    std::optional<QString> categoryId;
    std::optional<QString> description;
    std::optional<QString> unitName;
    std::optional<QString> imagePath;
    std::optional<QDate> expiryDate;
    bool isHidden = false;
    bool isFrozen = false;
    bool isService = false;
};
