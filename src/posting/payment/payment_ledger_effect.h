#pragma once

#include "foundation/ordered_json.h"

#include <QString>
#include <optional>

// The one partner-ledger row a posted payment plans: minus the amount on the
// partner, carrying the voucher number and the way the money moved.
class PaymentLedgerEffect {
public:
    QString id;
    QString partnerKind;
    QString partnerId;
    QString entryType;
    QString referenceType;
    QString referenceId;
    double amountSigned = 0.0;
    QString entryDate;
    QString createdBy;
    std::optional<QString> notes;
    std::optional<QString> voucherNumber;
    // "cash", "bank", "card", "wallet" or "check"; none for rows planned
    // elsewhere.
    std::optional<QString> paymentMethod;

    // "entry_id", "id", "partner_kind", "partner_id", "entry_type",
    // "reference_type", "reference_id", "amount_signed", "entry_date",
    // "created_by_user_id", then "notes", "voucher_number" and
    // "payment_method" each only when present.
    OrderedJson toJson() const;
    static PaymentLedgerEffect fromJson(const OrderedJson& map, const QString& defaultPartnerKind,
                                        const QString& defaultReferenceType);
};
