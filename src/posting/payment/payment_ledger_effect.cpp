/*
 * Extends the plain ledger effect with a voucher number and a payment method, in both JSON
 * directions. Each direction lets the base class do its part first and then handles the two extra
 * keys.
 */
#include "posting/payment/payment_ledger_effect.h"

#include "posting/posting_values.h"

OrderedJson PaymentLedgerEffect::toJson() const {
    OrderedJson out = PostAccountingEffect::toJson();
    if (voucherNumber) {
        out["voucher_number"] = voucherNumber->toStdString();
    }
    if (paymentMethod) {
        out["payment_method"] = paymentMethod->toStdString();
    }
    return out;
}

PaymentLedgerEffect PaymentLedgerEffect::fromJson(const OrderedJson& map, const QString& defaultPartnerKind,
                                                  const QString& defaultReferenceType) {
    PaymentLedgerEffect e;
    // Assigns only the base part of e. It must come first, because it also overwrites entryType,
    // which is set again below.
    static_cast<PostAccountingEffect&>(e) = PostAccountingEffect::fromJson(map, defaultPartnerKind, defaultReferenceType);
    const OrderedJson& entryType = PostingValues::member(map, "entry_type");
    // For a customer payment without this key the entry type becomes the reference type passed in,
    // "customer_payment" in that case.
    e.entryType = entryType.is_null() ? defaultReferenceType : PostingValues::text(entryType);
    e.voucherNumber = PostingValues::optionalString(PostingValues::member(map, "voucher_number"));
    e.paymentMethod = PostingValues::optionalString(PostingValues::member(map, "payment_method"));
    return e;
}
