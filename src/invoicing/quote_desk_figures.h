#pragma once

#include "invoicing/invoice_line_input.h"

#include <vector>

// The money of a price quote as it is stored: the sum of its lines in
// stock units, the discount, the tax at the quote's rate and the total
// including it. The desk, its success view, the quote PDF and the saved
// list all show these same figures.
struct QuoteDeskFigures {
    double subtotal = 0;
    double discount = 0;
    double taxPercent = 0;
    double taxAmount = 0;
    double total = 0;

    // The figures the quote services store for these lines.
    static QuoteDeskFigures of(const std::vector<InvoiceLineInput>& lines, double taxPercent, double discount = 0);
};
