#pragma once

#include "posting/posting_pipeline.h"
#include "posting/posting_result.h"
#include "posting/transactions/map_transaction_aggregate.h"

#include <QSqlDatabase>
#include <functional>
#include <optional>

class DatabaseService;
class PostingContext;
class PostingScratch;
class TransactionSyncOutboxWriter;

// The road every posted document takes: its draft is stored in one
// transaction and journaled as a "create" outbox row after the commit; it
// is then posted in a transaction of its own by its kind's pipeline. A
// failed run rolls back everything the run wrote and comes back as a
// result, leaving the draft as it was; after a successful commit the "post"
// row is journaled unless the run only replayed an earlier posting.
//
// Outbox rows are written after the document's transaction has committed.
// A failure there is logged and never changes the returned outcome: the
// document is saved, and reporting it as failed would invite a retry that
// moves stock, ledger and cash twice.
class DocumentPostingService {
public:
    struct DraftSpec {
        QString entityType;
        // Inserts the draft rows on the open transaction and returns the
        // draft as an aggregate (the "create" payload).
        std::function<MapTransactionAggregate(QSqlDatabase&)> writeDraft;
    };

    struct PostSpec {
        QString entityType;
        // The kind's not-found code ("invoice_not_found", ...).
        QString notFoundCode;
        // Loads the stored draft in the posting transaction; none when no
        // row exists.
        std::function<std::optional<MapTransactionAggregate>(QSqlDatabase&, const QString&)> loadDraft;
        std::function<PostingPipeline()> createPipeline;
        // Optional: seeds the scratch map before the run.
        std::function<void(PostingScratch&)> seedScratch;
        // Optional: the kind's post aggregate from the context after a
        // successful run; defaultPostAggregate when not given.
        std::function<MapTransactionAggregate(const PostingContext&)> buildPostAggregate;
        // Optional: the whole "post" payload, for kinds whose envelope
        // carries more than the aggregate (the stock documents add their
        // movement list beside it). Its "client_row_version" is the one
        // journaled; the row's scope and id come from the loaded header.
        std::function<OrderedJson(const PostingContext&)> buildPostEnvelope;
        // Optional: the document's own further rows (payment splits, a kept
        // overpayment), written on the posting transaction after a
        // successful first run, so the document commits whole or not at
        // all. Not called on a replay. Throwing rolls the posting back.
        std::function<void(PostingContext&)> completeInTransaction;
    };

    DocumentPostingService(DatabaseService& databaseService, TransactionSyncOutboxWriter& outbox);

    // Stores the draft and journals its "create" row. Database errors of the
    // draft transaction are thrown (nothing is stored then).
    MapTransactionAggregate saveDraft(const DraftSpec& spec);

    // Posts the stored draft with this id. Stage failures (and a missing
    // draft) are results; database errors and broken invariants are thrown
    // after the transaction rolled back.
    PostingResult postDraft(const PostSpec& spec, const QString& documentId);

    // The post aggregate used when a kind gives none: the header posted with
    // the versions and time finalize wrote (else the header versions + 1 and
    // now), and the effect lists under "inventory", "accounting" and "cash"
    // in the metadata.
    static MapTransactionAggregate defaultPostAggregate(const PostingContext& context);

private:
    DatabaseService& _databaseService;
    TransactionSyncOutboxWriter& _outbox;
};
