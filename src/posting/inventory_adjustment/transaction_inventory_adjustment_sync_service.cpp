/*
 * Supplies DocumentPostingService with what is particular to a stock adjustment: the draft insert,
 * the draft loader, the pipeline and the "post" envelope. Creating and posting in one call ends in
 * the same postDraft() that posts an adjustment already stored, so the posting works from the
 * saved row and not from the input. The outbox writer belongs to this object and is lent to a
 * DocumentPostingService made for each call.
 */
#include "posting/inventory_adjustment/transaction_inventory_adjustment_sync_service.h"

#include "storage/database_service.h"
#include "cloud/outbox/transaction_sync_outbox_writer.h"
#include "posting/document_posting_service.h"
#include "posting/inventory_adjustment/inventory_adjustment_posting_pipeline.h"
#include "posting/posting_context.h"
#include "posting/stock_document/stock_document_post_db.h"
#include "storage/sql.h"
#include "foundation/local_timestamp.h"

#include <memory>

TransactionInventoryAdjustmentSyncService::TransactionInventoryAdjustmentSyncService(DatabaseService& databaseService)
    : _databaseService(databaseService), _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService)) {}

TransactionInventoryAdjustmentSyncService::TransactionInventoryAdjustmentSyncService(DatabaseService& databaseService,
                                                                                     const DeviceIdentityStore& store)
    : _databaseService(databaseService), _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService, store)) {}

// Defined here because the unique_ptr needs the complete outbox writer type to delete it, and the
// header only declares that type.
TransactionInventoryAdjustmentSyncService::~TransactionInventoryAdjustmentSyncService() = default;

PostingResult TransactionInventoryAdjustmentSyncService::createInventoryAdjustmentDraftAndPost(
    const InventoryAdjustmentDraftInput& given) {
    InventoryAdjustmentDraftInput input = given;
    // Done on the copy before the draft is written, so the column and the "create" payload carry
    // the same text. "Cycle_Count" is stored as "cycle_count", not as "count".
    input.reason = input.reason.trimmed().toLower();
    DocumentPostingService documents(_databaseService, *_outbox);
    DocumentPostingService::DraftSpec draft;
    draft.entityType = QStringLiteral("inventory_adjustment");
    // Holds the input by reference, which is sound because saveDraft() calls it before returning.
    draft.writeDraft = [&input](QSqlDatabase& db) {
        // A blank warehouse is stored as NULL, not as empty text.
        const QString warehouse = input.warehouseId.trimmed();
        Sql::run(
            db,
            QStringLiteral(
                "INSERT INTO inventoryAdjustments (id, organizationId, branchId, productId, warehouseId, "
                "quantityDelta, adjustmentReason, adjustmentDate, notes, adjustmentStatus, createdBy, "
                "transactionVersion, rowVersion) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'draft', ?, 0, 1)"),
            {input.adjustmentId, input.organizationId, input.branchId, input.productId,
             warehouse.isEmpty() ? QVariant() : QVariant(warehouse), input.amount, input.reason,
             LocalTimestamp::format(input.adjustmentDate), input.notes ? QVariant(*input.notes) : QVariant(),
             input.userId});
        return StockDocumentPayloads::inventoryAdjustmentDraftAggregate(input);
    };
    // An exception here leaves the method, so posting is tried only for a draft that was
    // committed.
    documents.saveDraft(draft);
    return postDraft(input.adjustmentId);
}

PostingResult TransactionInventoryAdjustmentSyncService::postDraft(const QString& adjustmentId) {
    DocumentPostingService documents(_databaseService, *_outbox);
    const StockDocumentKind& kind = StockDocumentKind::inventoryAdjustment();
    DocumentPostingService::PostSpec spec;
    spec.entityType = kind.entityType;
    spec.notFoundCode = kind.notFoundCode;
    StockDocumentPostDb::useDraftLoader(spec, kind);
    spec.createPipeline = &InventoryAdjustmentPostingPipeline::create;
    // With this callback set, the service takes the whole payload from it and builds no default
    // post aggregate.
    spec.buildPostEnvelope = [&kind](const PostingContext& context) {
        return StockDocumentPayloads::postEnvelope(kind, context);
    };
    return documents.postDraft(spec, adjustmentId);
}
