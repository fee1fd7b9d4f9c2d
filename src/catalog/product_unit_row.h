/*
 * Holds one unit as plain values, with optional members for the columns that may have no value.
 */
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// One unit name of the branch's catalogue (`product_units`).
struct ProductUnitRow {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    std::optional<QString> parentId;
    std::optional<double> qtyInParent;
    qint64 sortOrder = 0;
    std::optional<QString> barcode;
    // An absent price is not a price of 0: test for a value before using it in a sum.
    std::optional<double> salePrice;
    std::optional<double> costPrice;
    QString createdAt;
    std::optional<qint64> cloudRowVersion;
    std::optional<QString> cloudCatalogSnapshotJson;

    static ProductUnitRow fromMap(const QVariantMap& row);
};
