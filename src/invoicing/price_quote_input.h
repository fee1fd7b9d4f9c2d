#pragma once

#include "invoicing/invoice_line_input.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A price quote as the quote desk or the invoice screen in quote mode hands
// it over: lines, prices, discount and tax like a sale, for a customer or
// none. No date: now.
struct PriceQuoteInput {
    std::optional<QString> customerId;
    std::vector<InvoiceLineInput> lines;
    std::optional<QString> notes;
    double taxPercent = 0;
    double discountAmount = 0;
    std::optional<QDateTime> invoiceDate;
    std::optional<QString> priceListId;
    // The invoice screen's ticked taxes, written with the quote in its
    // transaction: a value writes its text (an empty one clears what is
    // stored); none leaves what is stored (the quote desk picks no taxes).
    std::optional<std::optional<QString>> appliedTaxesJson;
};
