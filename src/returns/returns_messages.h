#pragma once

#include "foundation/document_side.h"
#include <QString>

class PostingResult;

// The refusal texts of the returns services, in the interface language.
class ReturnsMessages {
public:
    static QString noLines();
    static QString missingOriginalInvoice();
    static QString originalInvoiceNotFound();
    // The original invoice is voided, a quote or a draft.
    static QString originalInvoiceNotReturnable();
    static QString productNotOnInvoice();
    // The return names another customer (supplier) than its invoice.
    static QString partnerNotOnInvoice(DocumentSide side);
    static QString quantityExceedsRemaining();
    // A returned line priced above the invoice's price of the product.
    static QString priceAboveSale(DocumentSide side);
    // A line's quantity not above zero, a price below zero.
    static QString invalidQuantity();
    static QString invalidPrice();
    static QString invalidReturnId();
    static QString returnNotFound();
    static QString alreadyVoided();
    // A draft return (its posting failed) moved nothing to undo.
    static QString draftCannotBeVoided();
    // The return's total and the store's cap, each with two decimals.
    static QString amountCapExceeded(double total, double cap);
    // The store's return window in days.
    static QString windowExpired(qint64 days);
    // The program's text for the posting's refusals (the original invoice,
    // a line's quantity or price); any other failure is logged with the
    // stage's own words and reads as the general sentence.
    static QString postingFailed(const PostingResult& result);
};
