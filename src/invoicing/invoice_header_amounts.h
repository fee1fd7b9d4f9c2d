#pragma once

// The stored header figures of an invoice or quote, computed from its lines,
// the requested discount and the tax percent, each rounded to the
// currency's decimals.
struct InvoiceHeaderAmounts {
    double lineSubtotal = 0;
    double discount = 0;
    double taxAmount = 0;
    double grandTotal = 0;
};
