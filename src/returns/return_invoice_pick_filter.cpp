/*
 * Narrows invoice rows to those matching a typed text, keeping their order. The list filter asks
 * one matching rule about each row, and that rule searches the same display number that callers
 * can show.
 */
#include "returns/return_invoice_pick_filter.h"

#include "printing/invoice_display_number.h"
#include "returns/returns_manager_search.h"

QString ReturnInvoicePickFilter::displayNumber(const InvoiceListRow& row) {
    return InvoiceDisplayNumber::format(row.invoiceNumber ? QVariant(*row.invoiceNumber) : QVariant());
}

bool ReturnInvoicePickFilter::matches(const InvoiceListRow& row, const QString& text) {
    const QString needle = text.trimmed().toLower();
    if (needle.isEmpty()) {
        return true;
    }
    // The needle is already lower case, so the text fields are lowered too. Each test looks for a
    // substring: "50" also finds a total of 150.0.
    return row.id.toLower().contains(needle) || displayNumber(row).toLower().contains(needle) ||
           row.partnerName.value_or(QString()).toLower().contains(needle) ||
           ReturnsManagerSearch::shortestDecimal(row.total).contains(needle);
}

std::vector<InvoiceListRow> ReturnInvoicePickFilter::filter(const std::vector<InvoiceListRow>& rows,
                                                            const QString& text) {
    std::vector<InvoiceListRow> out;
    for (const InvoiceListRow& r : rows) {
        if (matches(r, text)) {
            out.push_back(r);
        }
    }
    return out;
}
