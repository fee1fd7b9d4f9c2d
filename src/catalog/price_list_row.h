/*
 * Carries one price list as plain values that fromMap fills from a row map.
 */
#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// One price list of the branch (`price_lists`).
struct PriceListRow {
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    bool isDefault = false;
    qint64 sortOrder = 0;
    QString createdAt;
    // Optional, so no version stays distinct from version 0.
    std::optional<qint64> cloudRowVersion;
    std::optional<QString> cloudCatalogSnapshotJson;

    static PriceListRow fromMap(const QVariantMap& row);
};
