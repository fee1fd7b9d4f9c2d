#pragma once

#include "foundation/document_side.h"
#include "invoicing/invoice_editor_mode.h"

// The store preferences and editor states that decide whether a line
// change is allowed.
struct InvoiceLineRules {
    TransactionMode mode = TransactionMode::sale;
    bool preventSaleWhenOutOfStock = false;
    bool allowSellBelowCost = false;
    bool duplicateProductLines = false;
    // A saved invoice is open for editing.
    bool editingSavedInvoice = false;
    // A price quote (quotes allowed and the quote switch on).
    bool priceQuoteFlow = false;

    DocumentSide side() const {
        return mode == TransactionMode::sale ? DocumentSide::Sale : DocumentSide::Purchase;
    }
};
