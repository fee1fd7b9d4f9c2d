/*
 * Fills in a DocumentPostingService specification for one kind of line document and runs it. The
 * callbacks share the local draft: loadDraft sets it and returns its aggregate form, and
 * seedScratch then puts the typed document and the caller's options where the pipeline's stages
 * find them.
 */
#include "posting/lines/line_draft_posting.h"

#include "posting/document_posting_service.h"
#include "posting/lines/line_document.h"
#include "posting/lines/line_post_db.h"
#include "posting/lines/line_post_payload.h"
#include "posting/lines/line_posting_kind.h"
#include "posting/lines/line_posting_pipeline.h"
#include "posting/posting_context.h"
#include "posting/posting_stage_steps.h"

PostingResult LineDraftPosting::post(DatabaseService& databaseService, TransactionSyncOutboxWriter& outbox,
                                     const LinePostingKind& kind, const QString& documentId,
                                     const Options& options) {
    DocumentPostingService documents(databaseService, outbox);
    DocumentPostingService::PostSpec spec;
    spec.entityType = kind.entityType;
    spec.notFoundCode = kind.notFoundCode;
    // The stored draft is read once, typed; the run's context carries its
    // aggregate form and its stages the document itself.
    std::optional<LineDocument> draft;
    // The callbacks hold references to this call's locals and arguments, so the specification must
    // not be kept beyond the call.
    spec.loadDraft = [&kind, &draft, &options](QSqlDatabase& db,
                                               const QString& id) -> std::optional<MapTransactionAggregate> {
        // A caller that has just written the draft can pass it along and spare the read. The id
        // must match, otherwise the stored draft is loaded.
        if (options.written && options.written->id == id) {
            draft = options.written;
        } else {
            draft = LinePostDb::loadDraft(db, kind, id);
        }
        if (!draft) {
            return std::nullopt;
        }
        return draft->toAggregate(kind);
    };
    spec.createPipeline = [&kind] { return LinePostingPipeline::create(kind.document); };
    spec.seedScratch = [&kind, &options, &draft](PostingScratch& scratch) {
        if (draft) {
            scratch.set(LineDocument::kScratchKey, *draft);
        }
        // The caller's header flag is used only together with its own written document, as it says
        // nothing about a draft read from the database.
        if (draft && options.written && options.headerStoredPosted && draft->id == options.written->id) {
            scratch.set(PostingStageSteps::kHeaderStoredPosted, *options.headerStoredPosted);
        }
        if (!kind.isReturn) {
            scratch.set(QStringLiteral("record_cash_box_movement"), options.recordCashBoxMovement);
            scratch.set(QStringLiteral("keep_overpay_credit"), options.keepOverpaymentAsCredit);
            // Set only when given, so a stage can tell no amount from an amount of 0.
            if (options.cashBoxAmount) {
                scratch.set(QStringLiteral("cash_box_amount"), *options.cashBoxAmount);
            }
        }
    };
    spec.buildPostEnvelope = [&kind](const PostingContext& context) {
        return LinePostPayload::postEnvelope(kind, context);
    };
    spec.completeInTransaction = options.completeInTransaction;
    return documents.postDraft(spec, documentId);
}
