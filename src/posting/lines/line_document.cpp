/*
 * Converts between the loosely keyed aggregate of a document and the typed LineDocument, in both
 * directions, for sales, purchases and returns alike. The posting kind supplies the header keys
 * for partner, date and payment, and fromAggregate and toAggregate use the same ones, so what one
 * writes the other can read. Line totals are kept as stored or marked as absent, and amounts()
 * settles them through total() before computing the document's figures.
 */
#include "posting/lines/line_document.h"

#include "foundation/money_rounding.h"
#include "posting/lines/line_posting_kind.h"
#include "posting/posting_values.h"
#include "posting/transactions/map_transaction_aggregate.h"

#include <cmath>

namespace {
// Keeps JSON null apart from empty text: null becomes no value, and an empty text stays a present
// one.
std::optional<QString> textOf(const OrderedJson& value) {
    return value.is_null() ? std::nullopt : std::optional<QString>(PostingValues::text(value));
}

double numberOf(const OrderedJson& value) { return PostAmounts::lineDouble(value); }

LineDocumentLine lineOf(const LinePostingKind& kind, const MapTransactionLine& entry) {
    const OrderedJson& fields = entry.fields;
    LineDocumentLine line;
    // A "line_id" key wins over the aggregate's own id by being there, even when it is empty. In
    // that case the line falls through to "id" and entry.lineId is not tried.
    line.lineId = fields.contains("line_id") ? PostingValues::textMember(fields, "line_id") : entry.lineId;
    if (line.lineId.isEmpty()) {
        line.lineId = PostingValues::textMember(fields, "id");
    }
    line.productId = PostingValues::textMember(fields, "product_id");
    line.quantity = PostAmounts::lineQuantity(fields);
    // The presence of the key decides, not its value, so a purchase line with "unit_cost" 0 has
    // price 0 even if "unit_price" is 5. A sale ignores "unit_cost" altogether.
    line.price = !kind.sale && fields.contains("unit_cost") ? numberOf(fields["unit_cost"])
                                                             : numberOf(PostingValues::member(fields, "unit_price"));
    // NaN as the fallback tells a missing total from a stored 0. A stored 0 is kept and used as it
    // is, while a missing one leaves storedTotal empty for total() to compute.
    const double stored = PostAmounts::lineDouble(PostingValues::member(fields, "line_total"), NAN);
    if (!std::isnan(stored)) {
        line.storedTotal = stored;
    }
    return line;
}
} // namespace

double LineDocumentLine::total() const {
    // A stored total wins even if it differs from the product: 2 at 5 with a stored 9.5 gives 9.5.
    // Without one, 3 at 0.333 is 0.999 and gives 1.00.
    return storedTotal ? *storedTotal : MoneyRounding::round(quantity * price);
}

PostAmounts LineDocument::amounts() const {
    std::vector<double> totals;
    totals.reserve(lines.size());
    for (const LineDocumentLine& line : lines) {
        totals.push_back(line.total());
    }
    return PostAmounts::fromLineTotals(totals, discountAmount, taxPercent, total);
}

LineDocument LineDocument::fromAggregate(const LinePostingKind& kind, const MapTransactionAggregate& aggregate) {
    const MapTransactionHeader& header = aggregate.header;
    LineDocument d;
    d.takeHead(header);
    d.partner = textOf(header.extra(kind.partnerKey.toUtf8().constData()));
    if (kind.isReturn) {
        d.originalInvoice = textOf(header.extra("original_invoice_id"));
    }
    d.date = textOf(header.extra(kind.dateKey.toUtf8().constData()));
    d.payment = textOf(header.extra(kind.paymentKey.toUtf8().constData()));
    d.lineSubtotal = numberOf(header.extra("line_subtotal"));
    d.discountAmount = numberOf(header.extra("discount_amount"));
    d.taxPercent = numberOf(header.extra("tax_percent"));
    d.total = numberOf(header.extra("total"));
    d.paidAmount = numberOf(header.extra("paid_amount"));
    d.notes = textOf(header.extra("notes"));
    d.createdBy = textOf(header.extra("created_by_user_id"));
    d.lines.reserve(aggregate.lines.size());
    for (const MapTransactionLine& line : aggregate.lines) {
        d.lines.push_back(lineOf(kind, line));
    }
    return d;
}

MapTransactionAggregate LineDocument::toAggregate(const LinePostingKind& kind) const {
    MapTransactionAggregate a;
    a.header.id = id;
    a.header.companyId = companyId;
    a.header.branchId = branchId;
    a.header.documentType = documentType;
    a.header.status = QStringLiteral("draft");
    a.header.transactionVersion = transactionVersion;
    a.header.rowVersion = rowVersion;
    OrderedJson& extras = a.header.extras;
    if (kind.isReturn) {
        extras["original_invoice_id"] = PostingValues::json(originalInvoice);
    }
    extras[kind.partnerKey.toStdString()] = PostingValues::json(partner);
    extras[kind.dateKey.toStdString()] = PostingValues::json(date);
    extras[kind.paymentKey.toStdString()] = PostingValues::json(payment);
    extras["line_subtotal"] = lineSubtotal;
    extras["discount_amount"] = discountAmount;
    extras["tax_percent"] = taxPercent;
    extras["total"] = total;
    extras["paid_amount"] = paidAmount;
    extras["notes"] = PostingValues::json(notes);
    extras["created_by_user_id"] = PostingValues::json(createdBy);
    a.lines.reserve(lines.size());
    for (const LineDocumentLine& line : lines) {
        MapTransactionLine entry;
        entry.lineId = line.lineId;
        entry.fields["line_id"] = line.lineId.toStdString();
        entry.fields["product_id"] = line.productId.toStdString();
        entry.fields["quantity"] = line.quantity;
        // lineOf looks for "unit_cost" and "unit_price" by name, so the kind's price key has to be
        // one it reads for that side, or the price is lost on the way back.
        entry.fields[kind.priceKey.toStdString()] = line.price;
        // An absent total is written as null and not as a computed figure, so the next reader
        // still sees that none was stored.
        entry.fields["line_total"] = line.storedTotal ? OrderedJson(*line.storedTotal) : OrderedJson(nullptr);
        a.lines.push_back(std::move(entry));
    }
    return a;
}
