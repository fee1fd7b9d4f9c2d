#pragma once

#include "invoicing/invoice_list_row.h"

#include <QString>
#include <vector>

// Which invoices the invoice picker of a new return keeps for a search
// text: those whose id, display number (0012), partner name or total (as
// its shortest decimal, 150 → 150.0) holds the text, in any case.
class ReturnInvoicePickFilter {
public:
    static bool matches(const InvoiceListRow& row, const QString& text);
    static std::vector<InvoiceListRow> filter(const std::vector<InvoiceListRow>& rows, const QString& text);
    static QString displayNumber(const InvoiceListRow& row);
};
