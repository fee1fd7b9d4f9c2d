#include "posting/payment/payment_ledger_effect.h"

#include "foundation/local_timestamp.h"
#include "posting/posting_values.h"

namespace {
QString textOr(const OrderedJson& map, const char* key, const QString& fallback) {
    const OrderedJson& v = PostingValues::member(map, key);
    return v.is_null() ? fallback : PostingValues::text(v);
}
} // namespace

OrderedJson PaymentLedgerEffect::toJson() const {
    OrderedJson out = OrderedJson::object();
    out["entry_id"] = id.toStdString();
    out["id"] = id.toStdString();
    out["partner_kind"] = partnerKind.toStdString();
    out["partner_id"] = partnerId.toStdString();
    out["entry_type"] = entryType.toStdString();
    out["reference_type"] = referenceType.toStdString();
    out["reference_id"] = referenceId.toStdString();
    out["amount_signed"] = amountSigned;
    out["entry_date"] = entryDate.toStdString();
    out["created_by_user_id"] = createdBy.toStdString();
    if (notes) {
        out["notes"] = notes->toStdString();
    }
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
    const OrderedJson& entryId = PostingValues::member(map, "entry_id");
    e.id = PostingValues::text(entryId.is_null() ? PostingValues::member(map, "id") : entryId);
    e.partnerKind = textOr(map, "partner_kind", defaultPartnerKind);
    e.partnerId = PostingValues::textMember(map, "partner_id");
    e.entryType = textOr(map, "entry_type", defaultReferenceType);
    e.referenceType = textOr(map, "reference_type", defaultReferenceType);
    e.referenceId = PostingValues::textMember(map, "reference_id");
    e.amountSigned = PostingValues::asDouble(PostingValues::member(map, "amount_signed"));
    e.entryDate = textOr(map, "entry_date", LocalTimestamp::now());
    e.createdBy = textOr(map, "created_by_user_id", QStringLiteral("sync"));
    const OrderedJson& notes = PostingValues::member(map, "notes");
    if (!notes.is_null()) {
        e.notes = PostingValues::text(notes);
    }
    e.voucherNumber = PostingValues::optionalString(PostingValues::member(map, "voucher_number"));
    e.paymentMethod = PostingValues::optionalString(PostingValues::member(map, "payment_method"));
    return e;
}
