/*
 * Builds the one stock movement an opening stock plans and carries it to and from JSON.
 * buildInventory fills the movement from the document's own values, inventoryJson wraps it in a
 * one-element list, and readInventory takes such a list from the aggregate's metadata and returns
 * its first entry. The methods share no state; what ties them together is the list shape and the
 * movement id derived from the opening stock id.
 */
#include "posting/opening_stock/opening_stock_post_effects.h"

#include "posting/posting_ids.h"
#include "posting/transactions/map_transaction_aggregate.h"
#include "foundation/local_timestamp.h"

// The id depends on the opening stock id alone, so planning the same document twice names the same
// movement. For "42" the scoped name is "os:42:stock".
QString OpeningStockPostEffects::stockMovementId(const QString& openingStockId) {
    return PostingIds::documentScopedId(QStringLiteral("os"), openingStockId, QStringLiteral("stock"));
}

PostInventoryEffect OpeningStockPostEffects::buildInventory(const QString& author, const std::optional<QString>& date,
                                                            const QString& openingStockId, const QString& productId,
                                                            double openingQuantity) {
    PostInventoryEffect e;
    e.id = stockMovementId(openingStockId);
    e.productId = productId;
    e.quantity = openingQuantity;
    e.movementType = QStringLiteral("in");
    e.referenceType = QStringLiteral("opening_stock");
    e.referenceId = openingStockId;
    // A missing date and a blank one are handled alike: both end as an empty string and take the
    // current local time. Other dates are kept as trimmed text and are not parsed here.
    const QString when = date ? date->trimmed() : QString();
    e.movementDate = when.isEmpty() ? LocalTimestamp::now() : when;
    e.createdBy = author;
    return e;
}

std::optional<PostInventoryEffect> OpeningStockPostEffects::readInventory(const MapTransactionAggregate& aggregate) {
    const OrderedJson& list = aggregate.metadata.extra("inventory");
    // The type and emptiness tests must come before front(), which needs a non-empty list. Entries
    // after the first are ignored.
    if (!list.is_array() || list.empty() || !list.front().is_object()) {
        return std::nullopt;
    }
    PostInventoryEffect e = PostInventoryEffect::fromJson(list.front(), QStringLiteral("in"), QStringLiteral("opening_stock"));
    // A movement without an id counts as no plan, so callers have one "none" case to handle and
    // never get an effect with an empty id.
    if (e.id.isEmpty()) {
        return std::nullopt;
    }
    return e;
}

OrderedJson OpeningStockPostEffects::inventoryJson(const PostInventoryEffect& effect) {
    // The list around the single object is required: readInventory refuses a bare object.
    return OrderedJson::array({effect.toJson()});
}
