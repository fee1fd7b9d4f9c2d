/*
 * Runs a document through saving and posting, with everything specific to its kind supplied as
 * callbacks in a spec. The draft and the posting each get their own SqlTransaction, and the outbox
 * entry is handed over only once that transaction is done. While posting, a failed result is
 * turned into an exception so that it skips the commit, and the catch turns it back into a plain
 * result for the caller.
 */
#include "posting/document_posting_service.h"

#include "storage/database_service.h"
#include "cloud/outbox/transaction_sync_outbox_writer.h"
#include "posting/posting_context.h"
#include "posting/posting_pipeline_abort_exception.h"
#include "posting/posting_transaction_guard.h"
#include "posting/posting_version_rules.h"
#include "posting/transactions/transaction_payload_serializer.h"
#include "storage/sql_transaction.h"
#include "foundation/local_timestamp.h"

DocumentPostingService::DocumentPostingService(DatabaseService& databaseService, TransactionSyncOutboxWriter& outbox)
    : _databaseService(databaseService), _outbox(outbox) {}

MapTransactionAggregate DocumentPostingService::saveDraft(const DraftSpec& spec) {
    QSqlDatabase db = _databaseService.database();
    MapTransactionAggregate draft;
    {
        // This inner scope ends the transaction object before the outbox is touched. If writeDraft
        // throws, both the commit and the journaling are skipped.
        SqlTransaction tx(db);
        draft = spec.writeDraft(db);
        tx.commit();
    }
    TransactionSyncOutboxWriter::Entry entry;
    entry.organizationId = draft.header.companyId;
    entry.branchId = draft.header.branchId;
    entry.entityType = spec.entityType;
    entry.entityId = draft.header.id;
    entry.operation = QStringLiteral("create");
    // The 1 is the row version sent with the "create" payload, so writeDraft has to insert its row
    // with row version 1.
    entry.payload = TransactionPayloadSerializer::envelope(draft, 1, entry.operation);
    _outbox.recordAfterCommit(entry);
    return draft;
}

PostingResult DocumentPostingService::postDraft(const PostSpec& spec, const QString& documentId) {
    QSqlDatabase db = _databaseService.database();
    std::optional<PostingResult> recorded;
    std::optional<TransactionSyncOutboxWriter::Entry> postEntry;
    try {
        SqlTransaction tx(db);
        std::optional<MapTransactionAggregate> aggregate = spec.loadDraft(db, documentId);
        if (!aggregate) {
            // Leaves through the catch below, so the dereference of the aggregate further down is
            // reached only when a draft was loaded.
            PostingTransactionGuard::abortPostingTransactionIfFailed(
                PostingResult::failed(spec.notFoundCode, std::nullopt, QStringLiteral("validation"), {}));
        }
        PostingContext context(*aggregate, db, spec.entityType);
        if (spec.seedScratch) {
            spec.seedScratch(context.scratch());
        }
        const PostingPipeline pipeline = spec.createPipeline();
        recorded = pipeline.run(context);
        // Has to come before the commit: a failed result that merely fell through would commit
        // whatever the earlier stages had written.
        PostingTransactionGuard::abortPostingTransactionIfFailed(*recorded);
        if (spec.completeInTransaction && !recorded->idempotentReplay()) {
            spec.completeInTransaction(context);
        }

        TransactionSyncOutboxWriter::Entry entry;
        entry.entityType = spec.entityType;
        entry.operation = QStringLiteral("post");
        if (spec.buildPostEnvelope) {
            const MapTransactionHeader& header = context.aggregate().header;
            entry.organizationId = header.companyId;
            entry.branchId = header.branchId;
            entry.entityId = header.id;
            entry.payload = spec.buildPostEnvelope(context);
        } else {
            const MapTransactionAggregate posted =
                spec.buildPostAggregate ? spec.buildPostAggregate(context) : defaultPostAggregate(context);
            entry.organizationId = posted.header.companyId;
            entry.branchId = posted.header.branchId;
            entry.entityId = posted.header.id;
            entry.payload = TransactionPayloadSerializer::envelope(posted, posted.header.rowVersion, entry.operation);
        }
        // Filled before the commit but used only after it; if the commit throws, the journaling
        // below is never reached.
        postEntry = std::move(entry);
        tx.commit();
    } catch (const PostingPipelineAbortException& abort) {
        // The transaction object is already destroyed when this runs, so the result is returned
        // after the rollback. Other exception types are not caught here and reach the caller.
        return abort.result();
    }
    if (recorded->success() && !recorded->idempotentReplay() && postEntry) {
        _outbox.recordAfterCommit(*postEntry);
    }
    return *recorded;
}

MapTransactionAggregate DocumentPostingService::defaultPostAggregate(const PostingContext& context) {
    MapTransactionAggregate posted = context.aggregate();
    const PostingScratch& scratch = context.scratch();
    const std::optional<PostingFinalization>& finalized = context.finalization();
    const MapTransactionHeader& header = context.aggregate().header;
    // Without a finalization both versions go up by one from the loaded header: a draft at
    // transaction version 0 and row version 1 is journaled as 1 and 2.
    posted.header.transactionVersion = finalized ? finalized->transactionVersion : header.transactionVersion + 1;
    posted.header.rowVersion = finalized ? finalized->rowVersion : header.rowVersion + 1;
    posted.header.status = QStringLiteral("posted");
    posted.header.extras["posted_at"] = (finalized ? finalized->postedAt : LocalTimestamp::now()).toStdString();
    // A list that no stage left in the scratch becomes an empty array, so the three metadata keys
    // below are present in each aggregate built here.
    const auto listOr = [&](const char* jsonKey) {
        const OrderedJson* list = scratch.get<OrderedJson>(QString::fromLatin1(jsonKey));
        return list ? *list : OrderedJson::array();
    };
    posted.metadata.extras["inventory"] = listOr("inventory_movements");
    posted.metadata.extras["accounting"] = listOr("journal_entries");
    posted.metadata.extras["cash"] = listOr("cash_transactions");
    return posted;
}
