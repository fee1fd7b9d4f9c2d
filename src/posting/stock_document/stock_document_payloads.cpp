/*
 * Builds the JSON that describes a stock document to the outbox, once when the draft is created
 * and once when it has been posted. The draft functions turn an input struct into an aggregate,
 * which the "create" envelope then wraps. The "post" envelope starts from the run's typed
 * document, takes versions and time from the finalization if there is one, and adds the movements
 * found in the scratch. It is therefore meant to be built after the stages have run, while their
 * scratch is still there.
 */
#include "posting/stock_document/stock_document_payloads.h"

#include "posting/post_inventory_effect.h"
#include "posting/posting_context.h"
#include "posting/posting_refusal_text.h"
#include "posting/posting_result.h"
#include "posting/posting_stage_steps.h"
#include "posting/posting_values.h"
#include "posting/stock_document/stock_document.h"
#include "posting/stock_document/stock_document_kind.h"
#include "posting/transactions/transaction_payload_serializer.h"
#include "foundation/local_timestamp.h"

#include <vector>

namespace {
// Both draft kinds start from these keys and add their own after them. The object keeps insertion
// order, so the order of the assignments is the order in the payload.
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
    // The seeded document is used only if its id is the aggregate's, so one left under the same
    // key for another document is not sent.
    const StockDocument* seeded = context.scratch().get<StockDocument>(StockDocument::kScratchKey);
    return seeded && seeded->id == context.aggregate().header.id ? *seeded
                                                                 : StockDocument::fromAggregate(kind, context.aggregate());
}

PostedHead postedHead(const StockDocument& h, const PostingContext& context) {
    // Without a finalization the versions are counted up from the document: a fresh draft with
    // transaction version 0 and row version 1 is sent as 1 and 2.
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

// An unreadable date does not fail the payload; the current time takes its place, so the date key
// is filled either way.
QString isoDateOrNow(const std::optional<QString>& value) {
    const QDateTime parsed = LocalTimestamp::parse(value.value_or(QString()));
    return parsed.isValid() ? LocalTimestamp::format(parsed) : LocalTimestamp::now();
}

} // namespace

MapTransactionAggregate StockDocumentPayloads::inventoryAdjustmentDraftAggregate(const InventoryAdjustmentDraftInput& in) {
    OrderedJson h = fixedHeader(in.adjustmentId, in.organizationId, in.branchId, "inventory_adjustment");
    h["product_id"] = in.productId.toStdString();
    // The sign is kept, so -2 stands for a removal of two; the movement later carries 2 with the
    // type "out".
    h["quantity_delta"] = in.amount;
    h["adjustment_reason"] = in.reason.toStdString();
    h["adjustment_date"] = LocalTimestamp::format(in.adjustmentDate).toStdString();
    // A warehouse of only spaces counts as none and its key is left out; a real one is written
    // trimmed.
    if (!in.warehouseId.trimmed().isEmpty()) {
        h["warehouse_id"] = in.warehouseId.trimmed().toStdString();
    }
    if (in.notes) {
        h["notes"] = in.notes->toStdString();
    }
    h["created_by_user_id"] = in.userId.toStdString();
    // The lines are an empty array because validation refuses a stock document that has any.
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
    // Absent notes leave the key out, while notes that are given but empty are still written.
    if (in.notes) {
        h["notes"] = in.notes->toStdString();
    }
    h["created_by_user_id"] = in.userId.toStdString();
    return MapTransactionAggregate::fromParts(h, OrderedJson::array(), schemaMetadata());
}

OrderedJson StockDocumentPayloads::draftPushEnvelope(const MapTransactionAggregate& draft) {
    // The row version 1 must agree with the row_version that fixedHeader writes into the draft.
    return TransactionPayloadSerializer::envelope(draft, 1, QStringLiteral("create"));
}

OrderedJson StockDocumentPayloads::postEnvelope(const StockDocumentKind& kind, const PostingContext& context) {
    const StockDocument d = postedDocument(kind, context);
    PostedHead head = postedHead(d, context);
    // This is a reference into head, so the keys set below land in head.header.
    OrderedJson& header = head.header;
    header["product_id"] = PostingValues::utf8(d.product.value_or(QString()));
    header[kind.quantityKey] = d.quantity;
    if (kind.adjustment) {
        // An adjustment without a reason is sent as "correction"; an opening stock gets no reason
        // key at all.
        header["adjustment_reason"] = PostingValues::utf8(d.reason.value_or(QStringLiteral("correction")));
    }
    header[kind.dateKey] = PostingValues::utf8(isoDateOrNow(d.date));
    if (d.notes) {
        header["notes"] = PostingValues::utf8(*d.notes);
    }
    header["created_by_user_id"] = PostingValues::utf8(d.createdBy.value_or(QStringLiteral("sync")));
    // Converted once and used twice, so the header and the metadata carry the same posting time.
    const std::string postedAt = PostingValues::utf8(head.postedAt);
    header["posted_at"] = postedAt;
    OrderedJson metadata = schemaMetadata();
    metadata["posted_at"] = postedAt;
    // Read back from the header so that the envelope and the aggregate inside it state the same
    // row version.
    const qint64 rowVersion = header["row_version"].get<qint64>();
    OrderedJson envelope = TransactionPayloadSerializer::envelope(
        MapTransactionAggregate::fromParts(header, OrderedJson::array(), metadata), rowVersion, QStringLiteral("post"));
    // The movements go in after the envelope is made, because the aggregate is assembled from
    // header, lines and metadata only.
    envelope["aggregate"]["inventory"] = inventoryJsonFromStageData(context.scratch());
    return envelope;
}

OrderedJson StockDocumentPayloads::inventoryJsonFromStageData(const PostingScratch& scratch) {
    // A list of written movements settles the matter even when it is empty; the planned movement
    // is then not consulted.
    if (const auto* stocked = scratch.get<std::vector<PostInventoryEffect>>(PostingStageSteps::kStockedMovements)) {
        return PostingStageSteps::inventoryJson(*stocked);
    }
    OrderedJson out = OrderedJson::array();
    if (const auto* planned = scratch.get<std::vector<PostInventoryEffect>>(QStringLiteral("inventory"));
        planned && !planned->empty()) {
        // Only the first planned effect is sent, as validation plans exactly one for each stock
        // document.
        out.push_back(planned->front().toJson());
    }
    return out;
}

QString StockDocumentPayloads::postFailureMessage(const PostingResult& result) {
    return PostingRefusalText::of(result);
}
