#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// One line of a posted transfer with its product's current name and
// barcode.
struct WarehouseTransferLineRow {
    QString id;
    QString transferId;
    QString productId;
    std::optional<QString> productName;
    std::optional<QString> productBarcode;
    double quantity = 0;

    static WarehouseTransferLineRow fromMap(const QVariantMap& row);
};
