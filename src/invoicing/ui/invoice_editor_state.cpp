/*
 * Wires an invoice's rows, line book and payment side together at construction.
 */
#include "invoicing/ui/invoice_editor_state.h"

// The parameter is moved into config, the first member declared, so the later initialisers read
// the member.
InvoiceEditorState::InvoiceEditorState(InvoiceEditorConfig editorConfig)
    : config(std::move(editorConfig)), mode(transactionModeOf(config.mode)),
      money(config.currencyCode, config.currencyDigits),
      payment(book, config.mode == InvoiceEditorMode::purchase ? DocumentSide::Purchase : DocumentSide::Sale),
      priceQuoteMode(config.mode == InvoiceEditorMode::quote), invoiceDate(QDate::currentDate()) {
    rows.setMode(mode);
    // Both lookups capture this, so the state must stay at one address; copying is deleted.
    book.setRowLookup([this](const QString& id) { return rows.row(id); });
    payment.setCurrencyDigits(config.currencyDigits);
    payment.setCostLookup([this](const QString& id) {
        const ProductRow* row = rows.row(id);
        return row ? row->costPrice : 0.0;
    });
}
