#pragma once

#include <QString>
#include <QVariantMap>

// One product's price in a price list (`price_list_items`).
struct PriceListItemRow {
    QString id;
    QString organizationId;
    QString branchId;
    QString priceListId;
    QString productId;
    double salePrice = 0;
    QString createdAt;

    static PriceListItemRow fromMap(const QVariantMap& row);
};
