#include "posting/lines/line_draft_posting.h"

#include "posting/document_posting_service.h"
#include "posting/lines/line_post_db.h"
#include "posting/lines/line_post_payload.h"
#include "posting/lines/line_posting_kind.h"
#include "posting/lines/line_posting_pipeline.h"
#include "posting/posting_context.h"

PostingResult LineDraftPosting::post(DatabaseService& databaseService, TransactionSyncOutboxWriter& outbox,
                                     const LinePostingKind& kind, const QString& documentId,
                                     const Options& options) {
    DocumentPostingService documents(databaseService, outbox);
    DocumentPostingService::PostSpec spec;
    spec.entityType = kind.entityType;
    spec.notFoundCode = kind.notFoundCode;
    spec.loadDraft = [&kind](QSqlDatabase& db, const QString& id) {
        return LinePostDb::loadDraftAggregate(db, kind, id);
    };
    spec.createPipeline = [&kind] { return LinePostingPipeline::create(kind.document); };
    if (!kind.isReturn) {
        spec.seedScratch = [&options](PostingScratch& scratch) {
            scratch.set(QStringLiteral("record_cash_box_movement"), options.recordCashBoxMovement);
            scratch.set(QStringLiteral("keep_overpay_credit"), options.keepOverpaymentAsCredit);
            if (options.cashBoxAmount) {
                scratch.set(QStringLiteral("cash_box_amount"), *options.cashBoxAmount);
            }
        };
    }
    spec.buildPostEnvelope = [&kind](const PostingContext& context) {
        return LinePostPayload::postEnvelope(kind, context);
    };
    spec.completeInTransaction = options.completeInTransaction;
    return documents.postDraft(spec, documentId);
}
