/*
 * Computes the grand total of a stored draft by running it through the same line book and payment
 * state types that hold an invoice's figures.
 */
#include "invoicing/open_draft_figures.h"

#include "invoicing/invoice_line_book.h"
#include "invoicing/invoice_payment_state.h"
#include "invoicing/invoice_tax_selection.h"

double OpenDraftFigures::parkedGrandTotal(const OpenDraftState& draft, const std::vector<TaxRow>& taxes,
                                          double storeTaxPercent, DocumentSide side, int currencyDigits) {
    // Both objects are local to the call, so the draft is only read and its total leaves no state
    // behind.
    InvoiceLineBook book;
    book.setLines(draft.lines);
    InvoicePaymentState figures(book, side);
    figures.setCurrencyDigits(currencyDigits);
    figures.setTaxPercent(InvoiceTaxSelection::combinedPercent(taxes, draft.taxIds, storeTaxPercent));
    figures.setDiscountText(draft.payment.discountText);
    return figures.grandTotal();
}
