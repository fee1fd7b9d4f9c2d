#pragma once

#include "services/stock_document_posting.h"

#include <QString>

// A plain draft-and-post of the two stock documents for tests of the
// catalogue operations that hand documents to the posting service: it
// writes the draft row and its "create" outbox row, moves the stock through
// WarehouseStockMutator with one stockMovements row, and marks the document
// posted — all inside one SqlTransaction on the caller's connection. It can
// be told to fail after the draft, as a rejected posting does.
class LedgerStockDocumentPosting : public StockDocumentPosting {
public:
    StockDocumentPostOutcome createOpeningStockDraftAndPost(QSqlDatabase& db,
                                                            const OpeningStockDocumentRequest& request) override;
    StockDocumentPostOutcome createInventoryAdjustmentDraftAndPost(QSqlDatabase& db,
                                                                   const InventoryAdjustmentDocumentRequest& request) override;

    // The next posting fails with this message after writing its draft.
    QString failNextWith;
    int openingCalls = 0;
    int adjustmentCalls = 0;
};
