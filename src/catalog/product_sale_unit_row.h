/*
 * Carries one alternate sale unit of a product in memory. fromMap builds it from a query result
 * map; the optional fields keep a missing value apart from a zero.
 */
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// One stored alternate sale unit of a product (`product_sale_units`).
struct ProductSaleUnitRow {
    QString id;
    QString organizationId;
    QString branchId;
    QString productId;
    QString unitName;
    double toBaseFactor = 0;
    std::optional<QString> parentUnitName;
    std::optional<double> qtyInParent;
    std::optional<QString> barcode;
    std::optional<double> salePrice;
    std::optional<double> costPrice;
    qint64 sortOrder = 0;
    QString createdAt;

    static ProductSaleUnitRow fromMap(const QVariantMap& row);
};
