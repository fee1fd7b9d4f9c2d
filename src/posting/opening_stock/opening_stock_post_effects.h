#pragma once

#include "posting/post_inventory_effect.h"
#include "foundation/ordered_json.h"

#include <QString>
#include <optional>

class MapTransactionAggregate;

// The planned stock movement of an opening stock: always "in", the opening
// quantity unchanged.
class OpeningStockPostEffects {
public:
    // v5 of "os:<openingStockId>:stock" in the stock-document namespace.
    static QString stockMovementId(const QString& openingStockId);

    static PostInventoryEffect buildInventory(const QString& author, const std::optional<QString>& date,
                                              const QString& openingStockId, const QString& productId,
                                              double openingQuantity);
    static std::optional<PostInventoryEffect> readInventory(const MapTransactionAggregate& aggregate);
    static OrderedJson inventoryJson(const PostInventoryEffect& effect);
};
