/*
 * Carries one product category as plain values, filled from a row map by fromMap.
 */
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// One product category of the branch (`product_categories`).
struct ProductCategoryRow {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    QString createdAt;
    qint64 sortOrder = 0;
    // Having no version is a separate state from version 0.
    std::optional<qint64> cloudRowVersion;
    std::optional<QString> cloudCatalogSnapshotJson;

    static ProductCategoryRow fromMap(const QVariantMap& row);
};
