#pragma once

#include "foundation/ordered_json.h"

#include <QString>

// One planned cash-box row (`cashTransactions`). Immutable once built.
class PostCashEffect {
public:
    QString id;
    QString transactionType; // "in" or "out"
    double amount = 0.0;     // positive
    QString description;
    QString referenceType;
    QString referenceId;
    QString transactionDate;
    QString createdBy;

    // "cash_transaction_id", "id", "transaction_type", "amount",
    // "description", "reference_type", "reference_id", "transaction_date",
    // "created_by_user_id".
    OrderedJson toJson() const;
    static PostCashEffect fromJson(const OrderedJson& map, const QString& defaultTransactionType,
                                   const QString& defaultReferenceType);
};
