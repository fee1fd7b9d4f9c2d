/*
 * Moves a payment between its three forms: the stored row, the typed PaymentDocument and the
 * aggregate in transit. load and fromAggregate both fill the same struct, and toAggregate writes
 * the header keys that fromAggregate reads, so the two must change together. The payment kind
 * supplies the table, the partner column and the partner header key, which lets one set of code
 * serve customers and suppliers. Absent texts stay absent on the way through instead of becoming
 * empty strings.
 */
#include "posting/payment/payment_document.h"

#include "posting/payment/payment_posting_kind.h"
#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "storage/sql.h"

namespace {
// SQL NULL and a missing column both give none, while a stored empty string stays a present text.
// Treating blanks as absent is left to the readers such as partnerId.
std::optional<QString> storedText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    return PostingValues::text(PostingValues::fromStored(value));
}

// The JSON counterpart of storedText: null gives none, and other values are turned into text, so a
// number under a text key is still read.
std::optional<QString> carriedText(const OrderedJson& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return PostingValues::text(value);
}

OrderedJson draftMetadata() {
    OrderedJson m = OrderedJson::object();
    m["payload_schema_version"] = 1;
    return m;
}
} // namespace

// The lower-casing lets validation compare against "cash" and "bank" directly: a stored "BANK"
// gives "bank", and no method gives "cash". The method field itself keeps its original spelling.
QString PaymentDocument::postingMethod() const { return present(method).value_or(QStringLiteral("cash")).toLower(); }

std::optional<PaymentDocument> PaymentDocument::load(QSqlDatabase& db, const PaymentPostingKind& kind,
                                                     const QString& id) {
    // A table name cannot be a bound parameter, so it is put into the text; it comes from the
    // kind's fixed values, while the id is bound.
    const auto row = Sql::row(db, QStringLiteral("SELECT * FROM %1 WHERE id = ? LIMIT 1").arg(kind.paymentTable), {id});
    if (!row) {
        return std::nullopt;
    }
    PaymentDocument d;
    d.id = id;
    d.companyId = row->value(QStringLiteral("organizationId")).toString();
    d.branchId = row->value(QStringLiteral("branchId")).toString();
    d.documentType = kind.entityType;
    d.transactionVersion = PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion")), 0);
    d.rowVersion = PostingVersionRules::storedVersion(row->value(QStringLiteral("rowVersion")), 1);
    // Only the column name differs between the kinds here: "customerId" or "supplierId".
    d.partner = storedText(row->value(kind.partnerColumn));
    d.amount = PostingValues::asDouble(PostingValues::fromStored(row->value(QStringLiteral("amount"))));
    d.date = storedText(row->value(QStringLiteral("paymentDate")));
    d.method = storedText(row->value(QStringLiteral("paymentMethod")));
    d.voucherNumber = storedText(row->value(QStringLiteral("voucherNumber")));
    d.notes = storedText(row->value(QStringLiteral("notes")));
    d.createdBy = storedText(row->value(QStringLiteral("createdBy")));
    return d;
}

// Takes the shared head fields first, then the payment's own header keys. The aggregate's lines
// are not looked at here; validation refuses them.
PaymentDocument PaymentDocument::fromAggregate(const PaymentPostingKind& kind, const MapTransactionAggregate& aggregate) {
    const MapTransactionHeader& h = aggregate.header;
    PaymentDocument d;
    d.takeHead(h);
    d.partner = carriedText(h.extra(kind.partnerHeaderKey));
    d.amount = PostingValues::asDouble(h.extra("amount"));
    d.date = carriedText(h.extra("payment_date"));
    d.method = carriedText(h.extra("payment_method"));
    d.voucherNumber = carriedText(h.extra("voucher_number"));
    d.notes = carriedText(h.extra("notes"));
    d.createdBy = carriedText(h.extra("created_by_user_id"));
    return d;
}

MapTransactionAggregate PaymentDocument::toAggregate(const PaymentPostingKind& kind) const {
    OrderedJson header = OrderedJson::object();
    writeDraftHead(header);
    // Absent values are written as null under their key, and carriedText turns null back into
    // none, so a round trip keeps the difference between absent and empty.
    header[kind.partnerHeaderKey] = PostingValues::json(partner);
    header["amount"] = amount;
    header["payment_date"] = PostingValues::json(date);
    header["payment_method"] = PostingValues::json(method);
    header["voucher_number"] = PostingValues::json(voucherNumber);
    header["notes"] = PostingValues::json(notes);
    header["created_by_user_id"] = PostingValues::json(createdBy);
    return MapTransactionAggregate::fromParts(header, OrderedJson::array(), draftMetadata());
}
