#pragma once

#include <QString>

// The payment kind an invoice is listed under, as one SQL expression of its
// stored payment type: "card" for card, wallet, bank, transfer and wire,
// "check", "deferred" and "split" for those, and "cash" for anything else
// (none included); the stored code is read trimmed and in lower case. The
// invoice tables are indexed on this very expression, so a statement that
// filters by it must write it as `of` gives it.
class PaymentKindSql {
public:
    static QString of(const QString& column);
    // The kind a payment-kind filter selects: its own word for the four
    // kinds and "split", "card" for "wallet" and "bank", and any other text
    // as it is (which no invoice is listed under).
    static QString kindOfFilter(const QString& normalizedFilter);
};
