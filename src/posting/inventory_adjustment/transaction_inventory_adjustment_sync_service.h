#pragma once

#include "posting/posting_result.h"
#include "posting/stock_document/stock_document_payloads.h"

#include <memory>

class DatabaseService;
class DeviceIdentityStore;
class TransactionSyncOutboxWriter;

// Stock adjustments: the draft row is stored in a first transaction and
// journaled as "create"; the draft is then posted by the inventory
// adjustment pipeline in a second transaction (one stock movement through
// the stock writer, status "posted") and journaled as "post". A failed
// posting is returned as a result and leaves the draft and its "create" row.
class TransactionInventoryAdjustmentSyncService {
public:
    explicit TransactionInventoryAdjustmentSyncService(DatabaseService& databaseService);
    TransactionInventoryAdjustmentSyncService(DatabaseService& databaseService, const DeviceIdentityStore& store);
    ~TransactionInventoryAdjustmentSyncService();

    // The reason is stored trimmed and lower-cased. Database errors of the
    // draft are thrown (nothing is stored then).
    PostingResult createInventoryAdjustmentDraftAndPost(const InventoryAdjustmentDraftInput& input);
    // Posts the stored adjustment with this id ("adjustment_not_found" at
    // "validation" when there is none).
    PostingResult postDraft(const QString& adjustmentId);

private:
    DatabaseService& _databaseService;
    std::unique_ptr<TransactionSyncOutboxWriter> _outbox;
};
