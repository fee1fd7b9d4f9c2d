#pragma once

#include "banking/invoice_instrument_rows.h"
#include "foundation/document_side.h"

#include <QVariantMap>
#include <vector>

// What deleting a sales or purchase invoice removed, as copies of the stored
// rows (every column), so that a restore can put the invoice back exactly:
// its header and items, every stock movement, cash row and partner row it or
// its void wrote, its payment splits, and its cheques and card, wallet and
// bank movements. The service keeps none of these;
// the screen that deleted the invoice holds the record for its undo.
struct InvoiceDeletionRecord {
    DocumentSide side = DocumentSide::Sale;
    QVariantMap invoice;
    std::vector<QVariantMap> items;
    std::vector<QVariantMap> stockMovements;
    std::vector<QVariantMap> cashTransactions;
    std::vector<QVariantMap> partnerLedger;
    std::vector<QVariantMap> paymentSplits;
    std::vector<InstrumentStoredRow> instrumentRows;
};
