#pragma once

#include "foundation/ordered_json.h"

#include <QString>
#include <optional>

// One planned stock movement (a `stockMovements` row). Immutable once built.
class PostInventoryEffect {
public:
    QString id;
    QString productId;
    double quantity = 0.0; // positive
    QString movementType;  // "in" or "out"
    QString referenceType;
    QString referenceId;
    QString movementDate;
    QString createdBy;
    // The warehouse the quantity moves in, when the kind chooses one (returns
    // name the original invoice's); none lets the stock writer decide.
    std::optional<QString> warehouseId;

    // "movement_id", "id", "product_id", "quantity", "movement_type",
    // "reference_type", "reference_id", "movement_date", "created_by_user_id", and "warehouse_id" only when present and not empty.
    OrderedJson toJson() const;
    // Tolerant reading: id from "movement_id" else "id"; a missing date is
    // now, a missing author "sync", missing types take the kind's defaults; the
    // warehouse is trimmed, an empty one is none.
    static PostInventoryEffect fromJson(const OrderedJson& map, const QString& defaultMovementType,
                                        const QString& defaultReferenceType);
};
