#pragma once

#include <QString>

// The refusal texts of customers and suppliers, their opening balances and
// settlements, as the screens show them, in the interface language.
class PartnerMessages {
public:
    static QString customerNameRequired();
    static QString supplierNameRequired();
    static QString creditLimitInvalid();
    static QString customerHasBalance();
    static QString supplierHasBalance();
    static QString customerNotFound();
    static QString supplierNotFound();
    static QString customerAlreadyArchived();
    static QString supplierAlreadyArchived();
    static QString customerIdInvalid();
    static QString supplierIdInvalid();
    static QString alertDaysInvalid();
    // An amount of zero or below; any other amount the books refuse (no
    // number, past the bound, a fraction of a cent) gets the amount rule's
    // sentence.
    static QString openingBalanceAmountInvalid();
    static QString paymentAmountInvalid();
    static QString partnerKindInvalid();
    // Listing vouchers to void them, or voiding one, without the cash right.
    static QString voidVoucherRefused();
    // A receipt from a customer or a payment to a supplier refused to the
    // session's role.
    static QString settlementRefused(bool customer);
};
