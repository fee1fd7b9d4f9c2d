#pragma once

#include "posting/post_inventory_effect.h"
#include "foundation/ordered_json.h"

#include <QString>
#include <QStringList>
#include <optional>

class MapTransactionAggregate;

// The planned stock movement of an inventory adjustment and the reason rule.
class InventoryAdjustmentPostEffects {
public:
    // "count", "damage", "loss", "gain", "correction", in this order.
    static QStringList reasons();
    // "adjustment_reason", else "reason", as trimmed lower-case text;
    // "cycle_count" reads as "count". Other texts come back unchanged (the
    // caller checks them against reasons()).
    static QString normalizeReason(const OrderedJson& headerFields);
    // The same rule for a reason as read (none reads as the empty text).
    static QString normalizeReason(const std::optional<QString>& reason);

    // v5 of "ia:<adjustmentId>:stock" in the stock-document namespace.
    static QString stockMovementId(const QString& adjustmentId);

    // The movement: the size of the delta, "in" for a positive delta else
    // "out", reference "inventory_adjustment", dated the given date (now when
    // none or blank).
    static PostInventoryEffect buildInventory(const QString& adjustmentId, const QString& author,
                                              const std::optional<QString>& date, const QString& productId,
                                              double quantityDelta);
    // The movement stored in the aggregate's metadata "inventory" list (its
    // first item, when that is a map with an id); none otherwise.
    static std::optional<PostInventoryEffect> readInventory(const MapTransactionAggregate& aggregate);
    // A one-item list of the movement's JSON.
    static OrderedJson inventoryJson(const PostInventoryEffect& effect);
};
