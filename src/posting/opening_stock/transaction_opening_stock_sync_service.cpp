/*
 * Stores an opening stock as a draft row and then posts it through the opening stock pipeline.
 * createOpeningStockDraftAndPost hands DocumentPostingService a callback that inserts the row and
 * returns the draft aggregate, then calls postDraft with the same id. postDraft works from the id
 * alone, so it serves a fresh draft and one left by an earlier failed posting alike. Both steps
 * share the database service and the outbox writer owned by this object.
 */
#include "posting/opening_stock/transaction_opening_stock_sync_service.h"

#include "storage/database_service.h"
#include "cloud/outbox/transaction_sync_outbox_writer.h"
#include "posting/document_posting_service.h"
#include "posting/opening_stock/opening_stock_posting_pipeline.h"
#include "posting/posting_context.h"
#include "posting/stock_document/stock_document_post_db.h"
#include "storage/sql.h"
#include "foundation/local_timestamp.h"

TransactionOpeningStockSyncService::TransactionOpeningStockSyncService(DatabaseService& databaseService)
    : _databaseService(databaseService), _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService)) {}

TransactionOpeningStockSyncService::TransactionOpeningStockSyncService(DatabaseService& databaseService,
                                                                       const DeviceIdentityStore& store)
    : _databaseService(databaseService), _outbox(std::make_unique<TransactionSyncOutboxWriter>(databaseService, store)) {}

// Defined here, where TransactionSyncOutboxWriter is a complete type; the header only declares it,
// and unique_ptr needs the full type to delete it.
TransactionOpeningStockSyncService::~TransactionOpeningStockSyncService() = default;

PostingResult TransactionOpeningStockSyncService::createOpeningStockDraftAndPost(const OpeningStockDraftInput& input) {
    DocumentPostingService documents(_databaseService, *_outbox);
    DocumentPostingService::DraftSpec draft;
    draft.entityType = QStringLiteral("opening_stock");
    // The callback holds input by reference, so it must run before this method returns.
    draft.writeDraft = [&input](QSqlDatabase& db) {
        const QString warehouse = input.warehouseId.trimmed();
        // The nine bound values follow the column order, with the literals 'draft', 0 and 1
        // standing between them for status, transactionVersion and rowVersion. A new column needs
        // its place in the column list, the VALUES list and the binds together.
        Sql::run(db,
                 QStringLiteral(
                     "INSERT INTO openingStocks (id, organizationId, branchId, productId, warehouseId, "
                     "openingQuantity, openingDate, notes, openingStatus, createdBy, transactionVersion, "
                     "rowVersion) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'draft', ?, 0, 1)"),
                 {input.openingStockId, input.organizationId, input.branchId, input.productId,
                  warehouse.isEmpty() ? QVariant() : QVariant(warehouse), input.quantity,
                  LocalTimestamp::format(input.openingDate),
                  input.notes ? QVariant(*input.notes) : QVariant(), input.userId});
        return StockDocumentPayloads::openingStockDraftAggregate(input);
    };
    documents.saveDraft(draft);
    // Only the id is passed on: posting loads the stored draft and does not use the input again.
    return postDraft(input.openingStockId);
}

PostingResult TransactionOpeningStockSyncService::postDraft(const QString& openingStockId) {
    DocumentPostingService documents(_databaseService, *_outbox);
    const StockDocumentKind& kind = StockDocumentKind::openingStock();
    DocumentPostingService::PostSpec spec;
    spec.entityType = kind.entityType;
    spec.notFoundCode = kind.notFoundCode;
    // Gives the spec its way to load the stored draft, so it has to be set before
    // documents.postDraft runs.
    StockDocumentPostDb::useDraftLoader(spec, kind);
    spec.createPipeline = &OpeningStockPostingPipeline::create;
    // kind is captured by reference and stays valid because the spec is used up within this call.
    spec.buildPostEnvelope = [&kind](const PostingContext& context) {
        return StockDocumentPayloads::postEnvelope(kind, context);
    };
    return documents.postDraft(spec, openingStockId);
}
