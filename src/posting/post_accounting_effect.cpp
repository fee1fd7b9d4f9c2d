/*
 * Turns a planned partner-ledger row into JSON and back. toJson writes the id under two keys and
 * fromJson accepts either, while the caller of fromJson supplies the partner kind and reference
 * type to use when the map has none.
 */
#include "posting/post_accounting_effect.h"

#include "posting/posting_values.h"
#include "foundation/local_timestamp.h"

OrderedJson PostAccountingEffect::toJson() const {
    // The 11 is the ten keys set each time plus the optional notes.
    OrderedJson out = JsonText::object(11);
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
    return out;
}

PostAccountingEffect PostAccountingEffect::fromJson(const OrderedJson& map, const QString& defaultPartnerKind,
                                                    const QString& defaultReferenceType) {
    PostAccountingEffect e;
    // entry_id wins; id is read only when entry_id is null.
    const OrderedJson& entryId = PostingValues::member(map, "entry_id");
    e.id = PostingValues::text(entryId.is_null() ? PostingValues::member(map, "id") : entryId);
    e.partnerKind = PostingValues::textMemberOr(map, "partner_kind", defaultPartnerKind);
    e.partnerId = PostingValues::textMember(map, "partner_id");
    e.entryType = PostingValues::textMember(map, "entry_type");
    e.referenceType = PostingValues::textMemberOr(map, "reference_type", defaultReferenceType);
    e.referenceId = PostingValues::textMember(map, "reference_id");
    e.amountSigned = PostingValues::asDouble(PostingValues::member(map, "amount_signed"));
    // The fallback is the time of reading, so the same map without a date can give a different row
    // on each read.
    e.entryDate = PostingValues::textMemberOr(map, "entry_date", LocalTimestamp::now());
    e.createdBy = PostingValues::textMemberOr(map, "created_by_user_id", QStringLiteral("sync"));
    const OrderedJson& notes = PostingValues::member(map, "notes");
    // Null leaves notes absent, so toJson omits the key again.
    if (!notes.is_null()) {
        e.notes = PostingValues::text(notes);
    }
    return e;
}
