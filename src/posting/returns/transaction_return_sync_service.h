#pragma once

#include "posting/posting_result.h"
#include "posting/returns/return_draft_input.h"
#include "posting/transactions/map_transaction_aggregate.h"

#include <memory>

class DatabaseService;
class DeviceIdentityStore;
class PostingContext;
class TransactionSyncOutboxWriter;
struct ReturnPostingKind;

// Sales and purchase returns: the draft (header and lines, plus the walk-in
// partner when it is missing) is stored in one transaction and journaled as
// "create"; the draft is then posted by its kind's pipeline in a second
// transaction (stock, ledger rows, the refund's cash row, status "posted")
// and journaled as "post" unless the run replayed an earlier posting. A
// failed posting is a result: the draft and its "create" row stay, and
// nothing of the posting remains.
class TransactionReturnSyncService {
public:
    explicit TransactionReturnSyncService(DatabaseService& databaseService);
    TransactionReturnSyncService(DatabaseService& databaseService, const DeviceIdentityStore& store);
    ~TransactionReturnSyncService();

    PostingResult createSalesReturnDraftAndPost(const ReturnDraftInput& input);
    PostingResult createPurchaseReturnDraftAndPost(const ReturnDraftInput& input);
    // Posts the stored return with this id ("return_not_found" at
    // "validation" when there is none).
    PostingResult postDraft(const ReturnPostingKind& kind, const QString& returnId);

    // The "create" aggregate: header "id", "company_id", "branch_id",
    // "document_type", "status" "draft", "transaction_version" 0,
    // "row_version" 1, "original_invoice_id", the partner key,
    // "return_date", "refund_payment_type", "payment_type" (the same),
    // "line_subtotal", "discount_amount", "tax_percent", "total",
    // "paid_amount", "notes" (only when given), "created_by_user_id" (the
    // outbox author); lines "line_id", "id", "product_id", "quantity", the
    // price key, "line_total"; metadata "payload_schema_version" 1.
    static MapTransactionAggregate draftAggregate(const ReturnPostingKind& kind, const ReturnDraftInput& input,
                                                  const QString& partnerId, const QString& author);

private:
    PostingResult createDraftAndPost(const ReturnPostingKind& kind, const ReturnDraftInput& input);

    DatabaseService& _databaseService;
    std::unique_ptr<TransactionSyncOutboxWriter> _outbox;
    const DeviceIdentityStore* _store = nullptr;
};
