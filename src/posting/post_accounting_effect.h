#pragma once

#include "foundation/ordered_json.h"

#include <QString>
#include <optional>

// One planned partner-ledger row (`partnerLedger`). Immutable once built.
class PostAccountingEffect {
public:
    QString id;
    QString partnerKind; // "customer" or "supplier"
    QString partnerId;
    QString entryType;
    QString referenceType;
    QString referenceId;
    double amountSigned = 0.0;
    QString entryDate;
    QString createdBy;
    std::optional<QString> notes;

    // "entry_id", "id", "partner_kind", "partner_id", "entry_type",
    // "reference_type", "reference_id", "amount_signed", "entry_date",
    // "created_by_user_id", and "notes" only when present.
    OrderedJson toJson() const;
    static PostAccountingEffect fromJson(const OrderedJson& map, const QString& defaultPartnerKind,
                                         const QString& defaultReferenceType);
};
