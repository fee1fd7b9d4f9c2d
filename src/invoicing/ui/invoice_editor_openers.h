#pragma once

#include <functional>

class InvoiceEditorScreen;

// The screens of other areas the editor's toolbar and menu open, installed
// by whoever opens the editor: the invoice archive, the price-quote desk,
// the returns centre and the list of saved invoices to edit. Each runs
// until the screen it opened is closed. A control whose opener is missing
// tells the user that it is not available yet.
struct InvoiceEditorOpeners {
    std::function<void(InvoiceEditorScreen&)> openInvoiceArchive;
    std::function<void(InvoiceEditorScreen&)> openPriceQuoteDesk;
    std::function<void(InvoiceEditorScreen&)> openReturnsHub;
    std::function<void(InvoiceEditorScreen&)> loadInvoiceForEdit;
};
