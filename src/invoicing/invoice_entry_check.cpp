#include "invoicing/invoice_entry_check.h"

#include "foundation/book_limits.h"
#include "foundation/invoice_payment_split_input.h"
#include "foundation/service_exception.h"
#include "invoicing/invoice_create_input.h"
#include "l10n/amount_entry.h"
#include "l10n/app_localizations.h"

#include <cmath>

namespace {
using Sign = AmountEntry::Sign;

// A line's sign is the computation's business (a subtotal below zero is
// refused there); here each figure has to be a finite one within bounds.
void requirePrice(double price) {
    if (!std::isfinite(price) || std::fabs(price) > BookLimits::kMaxAmount) {
        throw ServiceException(AppLocalizations::bookPriceOutOfRange());
    }
}

void requireQuantity(double quantity) {
    if (!std::isfinite(quantity) || std::fabs(quantity) > BookLimits::kMaxQuantity) {
        throw ServiceException(AmountEntry::quantityRefusal());
    }
}

// A paid amount or a split: nothing paid (zero or below, as the invoice
// reads it) passes; anything paid is whole cents within the bound.
void paid(double amount) {
    if (std::isfinite(amount) && !(amount > 0)) {
        return;
    }
    AmountEntry::require(amount, Sign::Positive);
}
} // namespace

void InvoiceEntryCheck::require(const InvoiceCreateInput& input) {
    for (const InvoiceLineInput& line : input.lines) {
        requireQuantity(line.quantity);
        requirePrice(line.unitPrice);
    }
    // A discount is rounded to cents and capped at the subtotal when the
    // invoice is computed; it only has to be a readable amount.
    if (!std::isfinite(input.discountAmount) || std::fabs(input.discountAmount) > BookLimits::kMaxAmount) {
        throw ServiceException(AmountEntry::refusal(Sign::ZeroOrMore));
    }
    if (input.paidAmount) {
        paid(*input.paidAmount);
    }
    if (input.paymentSplits) {
        for (const InvoicePaymentSplitInput& split : *input.paymentSplits) {
            paid(split.amount());
        }
    }
}

void InvoiceEntryCheck::requireTotal(double grandTotal) {
    if (!std::isfinite(grandTotal) || grandTotal > BookLimits::kMaxAmount) {
        throw ServiceException(AppLocalizations::bookTotalOutOfRange());
    }
}
