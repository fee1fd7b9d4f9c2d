/*
 * Converts a planned stock movement to and from its JSON map. What toJson writes, fromJson reads
 * back under the same keys, and fromJson also fills gaps in maps that came from elsewhere.
 */
#include "posting/post_inventory_effect.h"

#include "posting/posting_values.h"
#include "foundation/local_timestamp.h"

OrderedJson PostInventoryEffect::toJson() const {
    OrderedJson out = JsonText::object(10);
    // The one id goes out under two keys; fromJson prefers this one.
    out["movement_id"] = id.toStdString();
    out["id"] = id.toStdString();
    out["product_id"] = productId.toStdString();
    out["quantity"] = quantity;
    out["movement_type"] = movementType.toStdString();
    out["reference_type"] = referenceType.toStdString();
    out["reference_id"] = referenceId.toStdString();
    out["movement_date"] = movementDate.toStdString();
    out["created_by_user_id"] = createdBy.toStdString();
    // A missing and an empty warehouse are both left out, so they read back alike as none.
    if (warehouseId && !warehouseId->isEmpty()) {
        out["warehouse_id"] = warehouseId->toStdString();
    }
    return out;
}

PostInventoryEffect PostInventoryEffect::fromJson(const OrderedJson& map, const QString& defaultMovementType,
                                                  const QString& defaultReferenceType) {
    PostInventoryEffect e;
    const OrderedJson& movementId = PostingValues::member(map, "movement_id");
    // Only a null "movement_id" falls back to "id"; an empty string there is not null and does
    // not.
    e.id = PostingValues::text(movementId.is_null() ? PostingValues::member(map, "id") : movementId);
    e.productId = PostingValues::textMember(map, "product_id");
    e.quantity = PostingValues::asDouble(PostingValues::member(map, "quantity"));
    e.movementType = PostingValues::textMemberOr(map, "movement_type", defaultMovementType);
    e.referenceType = PostingValues::textMemberOr(map, "reference_type", defaultReferenceType);
    e.referenceId = PostingValues::textMember(map, "reference_id");
    // The clock is read at the time of the call, so reading the same undated map twice can give
    // two different dates.
    e.movementDate = PostingValues::textMemberOr(map, "movement_date", LocalTimestamp::now());
    e.createdBy = PostingValues::textMemberOr(map, "created_by_user_id", QStringLiteral("sync"));
    e.warehouseId = PostingValues::optionalString(PostingValues::member(map, "warehouse_id"));
    return e;
}
