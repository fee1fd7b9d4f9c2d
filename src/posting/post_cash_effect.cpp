/*
 * Converts one planned cash-box row to JSON and back. The direction of the money lies in
 * transactionType, not in the sign of the amount, and fromJson takes the caller's default for it
 * when the map has none.
 */
#include "posting/post_cash_effect.h"

#include "posting/posting_values.h"
#include "foundation/local_timestamp.h"

OrderedJson PostCashEffect::toJson() const {
    OrderedJson out = JsonText::object(9);
    out["cash_transaction_id"] = id.toStdString();
    out["id"] = id.toStdString();
    out["transaction_type"] = transactionType.toStdString();
    out["amount"] = amount;
    out["description"] = description.toStdString();
    out["reference_type"] = referenceType.toStdString();
    out["reference_id"] = referenceId.toStdString();
    out["transaction_date"] = transactionDate.toStdString();
    out["created_by_user_id"] = createdBy.toStdString();
    return out;
}

PostCashEffect PostCashEffect::fromJson(const OrderedJson& map, const QString& defaultTransactionType,
                                        const QString& defaultReferenceType) {
    PostCashEffect e;
    // toJson writes the id under both keys; here id is consulted only when cash_transaction_id is
    // null.
    const OrderedJson& cashId = PostingValues::member(map, "cash_transaction_id");
    e.id = PostingValues::text(cashId.is_null() ? PostingValues::member(map, "id") : cashId);
    e.transactionType = PostingValues::textMemberOr(map, "transaction_type", defaultTransactionType);
    e.amount = PostingValues::asDouble(PostingValues::member(map, "amount"));
    e.description = PostingValues::textMember(map, "description");
    e.referenceType = PostingValues::textMemberOr(map, "reference_type", defaultReferenceType);
    e.referenceId = PostingValues::textMember(map, "reference_id");
    // A map without a date takes the moment it is read, so reading it twice can give two different
    // dates.
    e.transactionDate = PostingValues::textMemberOr(map, "transaction_date", LocalTimestamp::now());
    e.createdBy = PostingValues::textMemberOr(map, "created_by_user_id", QStringLiteral("sync"));
    return e;
}
