#pragma once

#include "posting/invoice/invoice_draft_input.h"
#include "posting/lines/line_draft_posting.h"
#include "posting/posting_result.h"
#include "posting/transactions/map_transaction_aggregate.h"

#include <memory>

class DatabaseService;
class DeviceIdentityStore;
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

    using PostOptions = LineDraftPosting::Options;
    PostingResult postDraft(const InvoicePostingKind& kind, const QString& invoiceId, const PostOptions& options);

    // The "create" aggregate of a draft.
    static MapTransactionAggregate draftAggregate(const InvoicePostingKind& kind, const InvoiceDraftInput& input,
                                                  const QString& partnerId);

private:
    PostingResult createDraftAndPost(const InvoicePostingKind& kind, const InvoiceDraftInput& input);
    // The draft as its rows read back once written.
    static LineDocument writtenDocument(const InvoicePostingKind& kind, const InvoiceDraftInput& input,
                                        const QString& partnerId);

    DatabaseService& _databaseService;
    std::unique_ptr<TransactionSyncOutboxWriter> _outbox;
    const DeviceIdentityStore* _store = nullptr;
};
