#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// One posted transfer between two warehouses as the transfer log lists it:
// its two ends with their names (none when the warehouse row is gone), the
// stored date and notes, and how many lines it holds.
struct WarehouseTransferRow {
    QString id;
    QString fromWarehouseId;
    QString toWarehouseId;
    std::optional<QString> fromWarehouseName;
    std::optional<QString> toWarehouseName;
    // Local ISO-8601 text as stored.
    QString transferDate;
    std::optional<QString> notes;
    qint64 lineCount = 0;

    static WarehouseTransferRow fromMap(const QVariantMap& row);
};
