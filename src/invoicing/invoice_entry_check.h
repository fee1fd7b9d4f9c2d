#pragma once

struct InvoiceCreateInput;

// The amounts of an invoice as it is handed to the service, held to the
// amount rule before anything is computed or written: each line's quantity
// finite and at most BookLimits::kMaxQuantity, its unit price finite and at
// most BookLimits::kMaxAmount (either way), the discount the same,
// a paid amount or split above zero in whole cents within the bound (one
// at zero or below is nothing paid, as the invoice reads it). Throws the rule's refusal (ServiceException) for the first that
// is not.
class InvoiceEntryCheck {
public:
    static void require(const InvoiceCreateInput& input);
    // The computed grand total within the bound, or a refusal.
    static void requireTotal(double grandTotal);
};
