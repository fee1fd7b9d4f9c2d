#include "posting/stock_document/stock_document_post_db.h"

#include "posting/post_inventory_effect.h"
#include "posting/posting_scratch.h"
#include "posting/posting_version_rules.h"
#include "posting/stock_document/stock_document_kind.h"
#include "posting/transactions/map_transaction_aggregate.h"
#include "storage/sql.h"
#include "inventory/stock/warehouse_stock_mutator.h"

#include <memory>

namespace {
// A stored value as it was stored: numbers stay numbers, texts texts, NULL
// null.
OrderedJson storedJson(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        return nullptr;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    default:
        return v.toString().toStdString();
    }
}
} // namespace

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
    if (storedRow) {
        *storedRow = row;
    }
    if (!row) {
        return std::nullopt;
    }
    const auto col = [&](const char* name) { return storedJson(row->value(QString::fromLatin1(name))); };
    OrderedJson header = OrderedJson::object();
    header["id"] = id.toStdString();
    header["company_id"] = col("organizationId");
    header["branch_id"] = col("branchId");
    header["document_type"] = kind.entityType.toStdString();
    header["status"] = "draft";
    header["transaction_version"] = PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion")), 0);
    header["row_version"] = PostingVersionRules::storedVersion(row->value(QStringLiteral("rowVersion")), 1);
    header["product_id"] = col("productId");
    if (kind.adjustment) {
        header["quantity_delta"] = col("quantityDelta");
        header["adjustment_reason"] = col("adjustmentReason");
        header["adjustment_date"] = col("adjustmentDate");
    } else {
        header["opening_quantity"] = col("openingQuantity");
        header["opening_date"] = col("openingDate");
    }
    header["notes"] = col("notes");
    header["created_by_user_id"] = col("createdBy");
    OrderedJson metadata = OrderedJson::object();
    metadata["payload_schema_version"] = 1;
    return MapTransactionAggregate::fromParts(header, OrderedJson::array(), metadata);
}

void StockDocumentPostDb::useDraftLoader(DocumentPostingService::PostSpec& spec, const StockDocumentKind& kind) {
    auto stored = std::make_shared<std::optional<QVariantMap>>();
    spec.loadDraft = [&kind, stored](QSqlDatabase& db, const QString& id) {
        return loadDraftAggregate(db, kind, id, stored.get());
    };
    spec.seedScratch = [stored](PostingScratch& scratch) {
        if (*stored) {
            scratch.set(storedRowKey(), **stored);
        }
    };
}

QString StockDocumentPostDb::applyStock(QSqlDatabase& db, const StockDocumentKind& kind, const QString& branchId,
                                        const QString& organizationId, const PostInventoryEffect& effect,
                                        const QVariantMap* storedRow) {
    std::optional<QString> warehouse;
    if (storedRow && !effect.referenceId.trimmed().isEmpty() &&
        storedRow->value(QStringLiteral("id")).toString() == effect.referenceId) {
        const QVariant stored = storedRow->value(QStringLiteral("warehouseId"));
        const QString w = stored.isNull() ? QString() : stored.toString().trimmed();
        if (!w.isEmpty()) {
            warehouse = w;
        }
    } else {
        warehouse = WarehouseStockMutator::warehouseIdFromStockDocument(db, effect.referenceId, kind.entityType);
    }
    if (!warehouse) {
        warehouse = WarehouseStockMutator::resolveDefaultWarehouseId(db, branchId, organizationId);
    }
    if (!kind.adjustment) {
        return WarehouseStockMutator::applyDelta(db, branchId, organizationId, effect.productId, effect.quantity,
                                                 warehouse)
            .warehouseId;
    }
    const double change = effect.movementType == QLatin1String("in") ? effect.quantity : -effect.quantity;
    // Only a removal is held against the stock on hand.
    const bool allowNegative = change > 0;
    return WarehouseStockMutator::applyDelta(db, branchId, organizationId, effect.productId, change, warehouse,
                                             allowNegative)
        .warehouseId;
}
