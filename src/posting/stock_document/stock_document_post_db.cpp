/*
 * Reads stock document rows for a posting and moves the stock of their single movement. A draft is
 * loaded by turning the stored row into a StockDocument and that into an aggregate; the same row
 * is then seeded into the run's scratch, so the stages can use it without another query. Applying
 * stock settles the warehouse first and then leaves the change to WarehouseStockMutator.
 */
#include "posting/stock_document/stock_document_post_db.h"

#include "posting/post_inventory_effect.h"
#include "posting/posting_scratch.h"
#include "posting/posting_version_rules.h"
#include "posting/stock_document/stock_document.h"
#include "posting/stock_document/stock_document_kind.h"
#include "posting/transactions/map_transaction_aggregate.h"
#include "storage/sql.h"
#include "inventory/stock/warehouse_stock_mutator.h"

#include <memory>


// The table name comes from the kind and is quoted as an identifier; the id is bound as a value.
std::optional<QVariantMap> StockDocumentPostDb::loadDocument(QSqlDatabase& db, const StockDocumentKind& kind,
                                                             const QString& id) {
    return Sql::row(db, QStringLiteral("SELECT * FROM %1 WHERE id = ? LIMIT 1").arg(Sql::quoteIdentifier(kind.table)),
                    {id});
}

QString StockDocumentPostDb::storedRowKey() { return QStringLiteral("stored_document_row"); }

std::optional<QVariantMap> StockDocumentPostDb::loadAdjustment(QSqlDatabase& db, const QString& id) {
    return loadDocument(db, StockDocumentKind::inventoryAdjustment(), id);
}

std::optional<QVariantMap> StockDocumentPostDb::loadOpeningStock(QSqlDatabase& db, const QString& id) {
    return loadDocument(db, StockDocumentKind::openingStock(), id);
}

// One matching row answers the question, so the query stops at the first.
bool StockDocumentPostDb::hasPostMovements(QSqlDatabase& db, const StockDocumentKind& kind, const QString& id) {
    return Sql::scalar(db, QStringLiteral("SELECT id FROM stockMovements WHERE referenceType = ? AND referenceId = ? LIMIT 1"),
                       {kind.entityType, id})
        .has_value();
}

std::optional<MapTransactionAggregate> StockDocumentPostDb::loadDraftAggregate(QSqlDatabase& db,
                                                                               const StockDocumentKind& kind,
                                                                               const QString& id,
                                                                               std::optional<QVariantMap>* storedRow) {
    const auto row = loadDocument(db, kind, id);
    // Written before the test for a row, so a failed lookup clears whatever the caller's variable
    // held from an earlier one.
    if (storedRow) {
        *storedRow = row;
    }
    if (!row) {
        return std::nullopt;
    }
    return StockDocument::fromRow(kind, id, *row).toAggregate(kind);
}

void StockDocumentPostDb::useDraftLoader(DocumentPostingService::PostSpec& spec, const StockDocumentKind& kind) {
    // Both lambdas outlive this call and share this one slot: loadDraft fills it and seedScratch
    // reads it, so the draft has to be loaded before the scratch is seeded.
    auto stored = std::make_shared<std::optional<QVariantMap>>();
    // The kind is captured by reference and must outlive the spec; the two built-in kinds do,
    // being static objects.
    spec.loadDraft = [&kind, stored](QSqlDatabase& db, const QString& id) {
        return loadDraftAggregate(db, kind, id, stored.get());
    };
    spec.seedScratch = [&kind, stored](PostingScratch& scratch) {
        // Without a loaded row nothing is seeded, and the stages fall back to reading the row
        // themselves.
        if (*stored) {
            const QString id = (*stored)->value(QStringLiteral("id")).toString();
            scratch.set(storedRowKey(), **stored);
            scratch.set(StockDocument::kScratchKey, StockDocument::fromRow(kind, id, **stored));
        }
    };
}

QString StockDocumentPostDb::applyStock(QSqlDatabase& db, const StockDocumentKind& kind, const QString& branchId,
                                        const QString& organizationId, const PostInventoryEffect& effect,
                                        const QVariantMap* storedRow) {
    std::optional<QString> warehouse;
    // The row is trusted for the warehouse only if it is the one the movement refers to; otherwise
    // the warehouse is looked up by reference id and type.
    if (storedRow && !effect.referenceId.trimmed().isEmpty() &&
        storedRow->value(QStringLiteral("id")).toString() == effect.referenceId) {
        const QVariant stored = storedRow->value(QStringLiteral("warehouseId"));
        const QString w = stored.isNull() ? QString() : stored.toString().trimmed();
        // A matching row with a blank warehouse causes no second lookup; the variable stays unset
        // and the branch's default is resolved below.
        if (!w.isEmpty()) {
            warehouse = w;
        }
    } else {
        warehouse = WarehouseStockMutator::warehouseIdFromStockDocument(db, effect.referenceId, kind.entityType);
    }
    if (!warehouse) {
        warehouse = WarehouseStockMutator::resolveDefaultWarehouseId(db, branchId, organizationId);
    }
    // An opening stock passes its quantity on unchanged, without looking at the movement type.
    if (!kind.adjustment) {
        return WarehouseStockMutator::applyDelta(db, branchId, organizationId, effect.productId, effect.quantity,
                                                 warehouse)
            .warehouseId;
    }
    // The movement's quantity is unsigned, so its type gives the sign: "out" with 3 becomes -3,
    // which is not allowed to take the stock negative, while "in" with 3 becomes 3, which is
    // allowed to end below zero.
    const double change = effect.movementType == QLatin1String("in") ? effect.quantity : -effect.quantity;
    // Only a removal is held against the stock on hand.
    const bool allowNegative = change > 0;
    return WarehouseStockMutator::applyDelta(db, branchId, organizationId, effect.productId, change, warehouse,
                                             allowNegative)
        .warehouseId;
}
