#pragma once

#include "posting/invoice/invoice_draft_input.h"
#include "posting/posting_result.h"
#include "posting/transactions/map_transaction_aggregate.h"

#include <memory>

class DatabaseService;
class DeviceIdentityStore;
class PostingContext;
class TransactionSyncOutboxWriter;
struct InvoicePostingKind;

// Sales and purchase invoices: the draft (header and items, plus the walk-in
// partner when it is missing) is stored in one transaction and journaled as
// "create"; the draft is then posted by its kind's pipeline in a second
// transaction, together with the invoice's own further rows, and journaled
// as "post" unless the run replayed an earlier posting. A failed posting is
// a result: the draft, its number and its "create" row stay.
class TransactionInvoiceSyncService {
public:
    explicit TransactionInvoiceSyncService(DatabaseService& databaseService);
    TransactionInvoiceSyncService(DatabaseService& databaseService, const DeviceIdentityStore& store);
    ~TransactionInvoiceSyncService();

    PostingResult createSalesDraftAndPost(const InvoiceDraftInput& input);
    PostingResult createPurchaseDraftAndPost(const InvoiceDraftInput& input);

    struct PostOptions {
        bool recordCashBoxMovement = true;
        bool keepOverpaymentAsCredit = false;
        std::optional<double> cashBoxAmount;
        std::function<void(PostingContext&)> completeInTransaction;
    };
    PostingResult postDraft(const InvoicePostingKind& kind, const QString& invoiceId, const PostOptions& options);

    // The "create" aggregate of a draft.
    static MapTransactionAggregate draftAggregate(const InvoicePostingKind& kind, const InvoiceDraftInput& input,
                                                  const QString& partnerId);
    // The "post" aggregate: header (status "posted", versions and time of
    // the run), lines, the three effect lists, metadata with the schema
    // version and posted_at (each list stands once).
    static OrderedJson postAggregate(const InvoicePostingKind& kind, const PostingContext& context);
    // The envelope of a post aggregate: aggregate header, lines, metadata,
    // then inventory, accounting and cash.
    static OrderedJson postPushEnvelope(const OrderedJson& postAggregate, qint64 clientRowVersion,
                                        const QString& operation = QStringLiteral("post"));
    // The "post" envelope of a posting run, built in one pass: equal to
    // postPushEnvelope(postAggregate(kind, context), its row version), with
    // everything moved, nothing copied.
    static OrderedJson postEnvelope(const InvoicePostingKind& kind, const PostingContext& context);

private:
    PostingResult createDraftAndPost(const InvoicePostingKind& kind, const InvoiceDraftInput& input);

    DatabaseService& _databaseService;
    std::unique_ptr<TransactionSyncOutboxWriter> _outbox;
    const DeviceIdentityStore* _store = nullptr;
};
