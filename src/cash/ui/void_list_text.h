#pragma once

#include <QString>

// The texts of the voiding pages' rows: identifiers cut short for display,
// the direction of a cash line, the date of a movement and the voucher
// line. The operations always receive the full identifiers.
class VoidListText {
public:
    // More than 10 characters: the first 10 in upper case and "…";
    // otherwise unchanged (the page of amounts).
    static QString shortId(const QString& id);
    // More than 8 characters: the first 8 in upper case; otherwise
    // unchanged; "…" follows in every case (the page of vouchers).
    static QString voucherShortId(const QString& id);
    // "in" the receipt label, "out" the payment label, an empty value "-",
    // any other value itself.
    static QString cashTypeLabel(const QString& transactionType);
    // The stored ISO-8601 date and time in local time as the calendar shows
    // it in the interface language; "-" when missing or unreadable.
    static QString dateText(const QString& transactionDate);
    // "Voucher #: number", or the no-number text when it is blank.
    static QString voucherLine(const QString& voucherNumber);
    // The partner line: "Customer: name" / "Supplier: name"; empty when the
    // trimmed name is.
    static QString partnerLine(bool customer, const QString& partnerName);
    // "<label of the column>: value".
    static QString columnLine(const QString& column, const QString& value);
};
