#include "posting/stock_document/stock_document_payloads.h"

#include "posting/post_inventory_effect.h"
#include "posting/posting_context.h"
#include "posting/posting_result.h"
#include "posting/posting_values.h"
#include "posting/stock_document/stock_document.h"
#include "posting/stock_document/stock_document_kind.h"
#include "posting/transactions/transaction_payload_serializer.h"
#include "foundation/local_timestamp.h"

#include <vector>

namespace {
OrderedJson fixedHeader(const QString& id, const QString& organizationId, const QString& branchId,
                        const char* documentType) {
    OrderedJson h = OrderedJson::object();
    h["id"] = id.toStdString();
    h["company_id"] = organizationId.toStdString();
    h["branch_id"] = branchId.toStdString();
    h["document_type"] = documentType;
    h["status"] = "draft";
    h["transaction_version"] = 0;
    h["row_version"] = 1;
    return h;
}

OrderedJson schemaMetadata() {
    OrderedJson m = OrderedJson::object();
    m["payload_schema_version"] = 1;
    return m;
}

// The posted header's fixed part and the run's versions and time.
struct PostedHead {
    OrderedJson header;
    QString postedAt;
};

// The run's typed document: as its loader seeded it, else read from the
// document in transit.
StockDocument postedDocument(const StockDocumentKind& kind, const PostingContext& context) {
    const StockDocument* seeded = context.scratch().get<StockDocument>(StockDocument::kScratchKey);
    return seeded && seeded->id == context.aggregate().header.id ? *seeded
                                                                 : StockDocument::fromAggregate(kind, context.aggregate());
}

PostedHead postedHead(const StockDocument& h, const PostingContext& context) {
    const std::optional<PostingFinalization>& finalized = context.finalization();
    PostedHead out;
    out.postedAt = finalized ? finalized->postedAt : LocalTimestamp::now();
    OrderedJson header = OrderedJson::object();
    header["id"] = h.id.toStdString();
    header["company_id"] = h.companyId.toStdString();
    header["branch_id"] = h.branchId.toStdString();
    header["document_type"] = h.documentType.toStdString();
    header["status"] = "posted";
    header["transaction_version"] = finalized ? finalized->transactionVersion : h.transactionVersion + 1;
    header["row_version"] = finalized ? finalized->rowVersion : h.rowVersion + 1;
    out.header = std::move(header);
    return out;
}

QString isoDateOrNow(const std::optional<QString>& value) {
    const QDateTime parsed = LocalTimestamp::parse(value.value_or(QString()));
    return parsed.isValid() ? LocalTimestamp::format(parsed) : LocalTimestamp::now();
}

OrderedJson postAggregate(OrderedJson header, const QString& postedAt, const PostingContext& context) {
    header["posted_at"] = postedAt.toStdString();
    const OrderedJson inventory = StockDocumentPayloads::inventoryJsonFromStageData(context.scratch());
    OrderedJson metadata = schemaMetadata();
    metadata["posted_at"] = postedAt.toStdString();
    OrderedJson out = OrderedJson::object();
    out["header"] = std::move(header);
    out["lines"] = OrderedJson::array();
    out["inventory"] = inventory;
    out["metadata"] = std::move(metadata);
    return out;
}
} // namespace

MapTransactionAggregate StockDocumentPayloads::inventoryAdjustmentDraftAggregate(const InventoryAdjustmentDraftInput& in) {
    OrderedJson h = fixedHeader(in.adjustmentId, in.organizationId, in.branchId, "inventory_adjustment");
    h["product_id"] = in.productId.toStdString();
    h["quantity_delta"] = in.amount;
    h["adjustment_reason"] = in.reason.toStdString();
    h["adjustment_date"] = LocalTimestamp::format(in.adjustmentDate).toStdString();
    if (!in.warehouseId.trimmed().isEmpty()) {
        h["warehouse_id"] = in.warehouseId.trimmed().toStdString();
    }
    if (in.notes) {
        h["notes"] = in.notes->toStdString();
    }
    h["created_by_user_id"] = in.userId.toStdString();
    return MapTransactionAggregate::fromParts(h, OrderedJson::array(), schemaMetadata());
}

MapTransactionAggregate StockDocumentPayloads::openingStockDraftAggregate(const OpeningStockDraftInput& in) {
    OrderedJson h = fixedHeader(in.openingStockId, in.organizationId, in.branchId, "opening_stock");
    h["product_id"] = in.productId.toStdString();
    h["opening_quantity"] = in.quantity;
    h["opening_date"] = LocalTimestamp::format(in.openingDate).toStdString();
    if (!in.warehouseId.trimmed().isEmpty()) {
        h["warehouse_id"] = in.warehouseId.trimmed().toStdString();
    }
    if (in.notes) {
        h["notes"] = in.notes->toStdString();
    }
    h["created_by_user_id"] = in.userId.toStdString();
    return MapTransactionAggregate::fromParts(h, OrderedJson::array(), schemaMetadata());
}

OrderedJson StockDocumentPayloads::draftPushEnvelope(const MapTransactionAggregate& draft) {
    return TransactionPayloadSerializer::envelope(draft, 1, QStringLiteral("create"));
}

OrderedJson StockDocumentPayloads::inventoryAdjustmentPostAggregate(const PostingContext& context) {
    const StockDocument d = postedDocument(StockDocumentKind::inventoryAdjustment(), context);
    PostedHead head = postedHead(d, context);
    OrderedJson& header = head.header;
    header["product_id"] = PostingValues::utf8(d.product.value_or(QString()));
    header["quantity_delta"] = d.quantity;
    header["adjustment_reason"] = PostingValues::utf8(d.reason.value_or(QStringLiteral("correction")));
    header["adjustment_date"] = PostingValues::utf8(isoDateOrNow(d.date));
    if (d.notes) {
        header["notes"] = PostingValues::utf8(*d.notes);
    }
    header["created_by_user_id"] = PostingValues::utf8(d.createdBy.value_or(QStringLiteral("sync")));
    return postAggregate(std::move(header), head.postedAt, context);
}

OrderedJson StockDocumentPayloads::openingStockPostAggregate(const PostingContext& context) {
    const StockDocument d = postedDocument(StockDocumentKind::openingStock(), context);
    PostedHead head = postedHead(d, context);
    OrderedJson& header = head.header;
    header["product_id"] = PostingValues::utf8(d.product.value_or(QString()));
    header["opening_quantity"] = d.quantity;
    header["opening_date"] = PostingValues::utf8(isoDateOrNow(d.date));
    if (d.notes) {
        header["notes"] = PostingValues::utf8(*d.notes);
    }
    header["created_by_user_id"] = PostingValues::utf8(d.createdBy.value_or(QStringLiteral("sync")));
    return postAggregate(std::move(header), head.postedAt, context);
}

OrderedJson StockDocumentPayloads::postPushEnvelope(const OrderedJson& post, qint64 clientRowVersion) {
    const OrderedJson& header = PostingValues::member(post, "header");
    OrderedJson lines = OrderedJson::array();
    const OrderedJson& rawLines = PostingValues::member(post, "lines");
    if (rawLines.is_array()) {
        for (const auto& line : rawLines) {
            if (line.is_object()) {
                lines.push_back(line);
            }
        }
    }
    const OrderedJson& metadata = PostingValues::member(post, "metadata");
    const MapTransactionAggregate aggregate = MapTransactionAggregate::fromParts(
        header.is_object() ? header : OrderedJson::object(), lines, metadata.is_object() ? metadata : OrderedJson::object());
    OrderedJson envelope = TransactionPayloadSerializer::envelope(aggregate, clientRowVersion, QStringLiteral("post"));
    const OrderedJson& inventory = PostingValues::member(post, "inventory");
    if (inventory.is_array()) {
        envelope["aggregate"]["inventory"] = inventory;
    }
    return envelope;
}

OrderedJson StockDocumentPayloads::inventoryJsonFromStageData(const PostingScratch& scratch) {
    OrderedJson out = OrderedJson::array();
    if (const OrderedJson* movements = scratch.get<OrderedJson>(QStringLiteral("inventory_movements"));
        movements && movements->is_array()) {
        for (const auto& item : *movements) {
            if (item.is_object()) {
                out.push_back(item);
            }
        }
        return out;
    }
    if (const auto* planned = scratch.get<std::vector<PostInventoryEffect>>(QStringLiteral("inventory"));
        planned && !planned->empty()) {
        out.push_back(planned->front().toJson());
    }
    return out;
}

QString StockDocumentPayloads::postFailureMessage(const PostingResult& result) {
    if (result.message() && !result.message()->isEmpty()) {
        return *result.message();
    }
    if (result.code() && !result.code()->isEmpty()) {
        return *result.code();
    }
    return QStringLiteral("Posting failed at ") + result.failedStage().value_or(QString());
}
