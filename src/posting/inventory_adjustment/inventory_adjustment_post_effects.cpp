/*
 * Turns the signed quantity of an adjustment into one stock movement with an unsigned quantity and
 * a direction, and carries that movement in and out of the aggregate as a one-item JSON list. The
 * movement's id is derived from the adjustment's id, so building it again names the same movement.
 * The reason rule stands apart and only tidies text.
 */
#include "posting/inventory_adjustment/inventory_adjustment_post_effects.h"

#include "posting/posting_ids.h"
#include "posting/posting_values.h"
#include "posting/transactions/map_transaction_aggregate.h"
#include "foundation/local_timestamp.h"

#include <cmath>

QStringList InventoryAdjustmentPostEffects::reasons() {
    return {QStringLiteral("count"), QStringLiteral("damage"), QStringLiteral("loss"), QStringLiteral("gain"),
            QStringLiteral("correction")};
}

QString InventoryAdjustmentPostEffects::normalizeReason(const OrderedJson& headerFields) {
    const OrderedJson* value = &PostingValues::member(headerFields, "adjustment_reason");
    // Only a null falls back to "reason". An empty "adjustment_reason" is not null, so it wins
    // even when "reason" holds "damage".
    if (value->is_null()) {
        value = &PostingValues::member(headerFields, "reason");
    }
    return normalizeReason(value->is_null() ? std::nullopt : std::optional<QString>(PostingValues::text(*value)));
}

QString InventoryAdjustmentPostEffects::normalizeReason(const std::optional<QString>& text) {
    // Trimming and lower-casing come before the comparison, so " Cycle_Count " also ends up as
    // "count".
    const QString reason = text.value_or(QString()).trimmed().toLower();
    return reason == QLatin1String("cycle_count") ? QStringLiteral("count") : reason;
}

QString InventoryAdjustmentPostEffects::stockMovementId(const QString& adjustmentId) {
    return PostingIds::documentScopedId(QStringLiteral("ia"), adjustmentId, QStringLiteral("stock"));
}

PostInventoryEffect InventoryAdjustmentPostEffects::buildInventory(const QString& adjustmentId, const QString& author,
                                                                   const std::optional<QString>& date,
                                                                   const QString& productId, double quantityDelta) {
    PostInventoryEffect e;
    e.id = stockMovementId(adjustmentId);
    e.productId = productId;
    // The sign moves into the direction: a delta of -3.5 becomes quantity 3.5 with "out", and a
    // delta of 0 becomes quantity 0 with "out".
    e.quantity = std::fabs(quantityDelta);
    e.movementType = quantityDelta > 0 ? QStringLiteral("in") : QStringLiteral("out");
    e.referenceType = QStringLiteral("inventory_adjustment");
    e.referenceId = adjustmentId;
    const QString when = date ? date->trimmed() : QString();
    // Without a date, two builds of the same adjustment share their id but can differ in this
    // time.
    e.movementDate = when.isEmpty() ? LocalTimestamp::now() : when;
    e.createdBy = author;
    return e;
}

std::optional<PostInventoryEffect> InventoryAdjustmentPostEffects::readInventory(
    const MapTransactionAggregate& aggregate) {
    const OrderedJson& list = aggregate.metadata.extra("inventory");
    // The emptiness test must stay ahead of front(), which needs at least one item. Items after
    // the first are ignored.
    if (!list.is_array() || list.empty() || !list.front().is_object()) {
        return std::nullopt;
    }
    PostInventoryEffect e =
        PostInventoryEffect::fromJson(list.front(), QStringLiteral("in"), QStringLiteral("inventory_adjustment"));
    if (e.id.isEmpty()) {
        return std::nullopt;
    }
    return e;
}

OrderedJson InventoryAdjustmentPostEffects::inventoryJson(const PostInventoryEffect& effect) {
    return OrderedJson::array({effect.toJson()});
}
