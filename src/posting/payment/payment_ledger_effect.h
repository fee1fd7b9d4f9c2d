#pragma once

#include "foundation/ordered_json.h"
#include "posting/post_accounting_effect.h"

#include <QString>
#include <optional>

// The one partner-ledger row a posted payment plans: minus the amount on the
// partner, carrying the voucher number and the way the money moved.
class PaymentLedgerEffect : public PostAccountingEffect {
public:
    std::optional<QString> voucherNumber;
    // "cash", "bank", "card", "wallet" or "check"; none for rows planned
    // elsewhere.
    std::optional<QString> paymentMethod;

    // The ledger row's keys, then "voucher_number" and "payment_method" each
    // only when present.
    OrderedJson toJson() const;
    // As a ledger row, except that a missing "entry_type" falls back to the
    // reference type.
    static PaymentLedgerEffect fromJson(const OrderedJson& map, const QString& defaultPartnerKind,
                                        const QString& defaultReferenceType);
};
