#pragma once

#include "foundation/ordered_json.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

// A product's stored fields as the product outbox writer sends them.
struct ProductEntity {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    double salePrice = 0.0;
    double costPrice = 0.0;
    double stockQty = 0.0;
    std::optional<QString> barcode;
    std::optional<QString> categoryId;
    std::optional<QString> description;
    std::optional<QString> unitName;
    std::optional<QString> imagePath;
    std::optional<QDateTime> expiryDate;
    bool isHidden = false;
    bool isFrozen = false;
    bool isService = false;

    // From a `products` row: missing texts empty (or none), missing numbers
    // 0, flags true when the stored number is not 0.
    static ProductEntity fromRow(const QVariantMap& row);
};

// id, company_id, branch_id, name, sale_price, cost_price, stock_qty,
// [barcode], [category_id], [description], [unit_name] (each when not none
// and not empty), [image_url] (when given and not empty), is_hidden,
// is_frozen, is_service.
OrderedJson productEntityToCloudPayload(const ProductEntity& product, const std::optional<QString>& imageUrl);
