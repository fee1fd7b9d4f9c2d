#pragma once

#include "posting/posting_result.h"
#include "posting/stock_document/stock_document_payloads.h"

#include <memory>

class DatabaseService;
class DeviceIdentityStore;
class TransactionSyncOutboxWriter;

// Opening stock: adds a positive quantity of one product to one warehouse.
// The draft row is stored in a first transaction and journaled as
// "create"; it is then posted by the opening stock pipeline in a second
// transaction and journaled as "post" (not on a replay). A failed posting is
// returned as a result; the draft and its "create" row stay, and a later
// postDraft of the same id can post it.
class TransactionOpeningStockSyncService {
public:
    explicit TransactionOpeningStockSyncService(DatabaseService& databaseService);
    TransactionOpeningStockSyncService(DatabaseService& databaseService, const DeviceIdentityStore& store);
    ~TransactionOpeningStockSyncService();

    PostingResult createOpeningStockDraftAndPost(const OpeningStockDraftInput& input);
    // The entry point of the catalog operations (a product's initial
    // quantity, a quantity set upward, an explicit opening stock).
    PostingResult post(const OpeningStockDraftInput& input) { return createOpeningStockDraftAndPost(input); }
    // Posts the stored opening stock with this id ("opening_stock_not_found"
    // at "validation" when there is none).
    PostingResult postDraft(const QString& openingStockId);

private:
    DatabaseService& _databaseService;
    std::unique_ptr<TransactionSyncOutboxWriter> _outbox;
};

using OpeningStockDocumentService = TransactionOpeningStockSyncService;
