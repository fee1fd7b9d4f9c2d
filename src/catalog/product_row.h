#pragma once

#include "catalog/product_sale_unit_row.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

// One stored product (`products`) as the catalogue lists it.
struct ProductRow {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    double salePrice = 0;
    double costPrice = 0;
    double stockQty = 0;
    std::optional<QString> barcode;
    std::optional<QString> categoryId;
    std::optional<QString> description;
    std::optional<QString> unitName;
    std::optional<QString> imagePath;
    // The stored day text ("2026-03-05"), as written.
    std::optional<QString> expiryDate;
    bool isHidden = false;
    bool isFrozen = false;
    bool isService = false;
    bool isFavorite = false;
    qint64 sortOrder = 0;
    QString createdAt;
    std::optional<qint64> cloudRowVersion;
    std::optional<QString> cloudCatalogSnapshotJson;
    std::optional<QString> cloudImageUrl;
    std::optional<QString> cloudImageLocalPath;

    // The sale unit whose barcode found the product (exact barcode lookup).
    std::optional<QString> matchedSaleUnit;
    // The product's sale units, when the listing was asked to carry them.
    std::optional<std::vector<ProductSaleUnitRow>> saleUnits;

    static ProductRow fromMap(const QVariantMap& row);
};
