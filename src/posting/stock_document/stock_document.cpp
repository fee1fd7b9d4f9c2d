/*
 * Converts a single-product stock document between its three forms: database row, in-memory struct
 * and transaction aggregate. The kind names the quantity and date fields and tells whether a
 * reason applies. Product and quantity travel in the header, so the aggregate has no lines.
 */
#include "posting/stock_document/stock_document.h"

#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "posting/stock_document/stock_document_kind.h"

namespace {
// A column missing from the map gives an invalid QVariant and an SQL NULL gives a null one; both
// become nullopt, so absence stays distinct from a stored text.
std::optional<QString> rowText(const QVariantMap& row, const QString& column) {
    const QVariant v = row.value(column);
    if (!v.isValid() || v.isNull()) {
        return std::nullopt;
    }
    return PostingValues::text(PostingValues::fromStored(v));
}

// Only JSON null counts as absent; any other value is turned into text.
std::optional<QString> headerText(const OrderedJson& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return PostingValues::text(value);
}
} // namespace

StockDocument StockDocument::fromRow(const StockDocumentKind& kind, const QString& id, const QVariantMap& row) {
    StockDocument d;
    d.id = id;
    d.companyId = rowText(row, QStringLiteral("organizationId")).value_or(QString());
    d.branchId = rowText(row, QStringLiteral("branchId")).value_or(QString());
    d.documentType = kind.entityType;
    // The fallbacks, 0 for the transaction version and 1 for the row version, apply when the row
    // holds no usable number.
    d.transactionVersion = PostingVersionRules::storedVersion(row.value(QStringLiteral("transactionVersion")), 0);
    d.rowVersion = PostingVersionRules::storedVersion(row.value(QStringLiteral("rowVersion")), 1);
    d.product = rowText(row, QStringLiteral("productId"));
    d.quantity = PostingValues::asDouble(PostingValues::fromStored(row.value(kind.quantityColumn)));
    // For other kinds the reason stays unset, even if the row has such a column.
    if (kind.adjustment) {
        d.reason = rowText(row, QStringLiteral("adjustmentReason"));
    }
    d.date = rowText(row, kind.dateColumn);
    d.notes = rowText(row, QStringLiteral("notes"));
    d.createdBy = rowText(row, QStringLiteral("createdBy"));
    return d;
}

StockDocument StockDocument::fromAggregate(const StockDocumentKind& kind, const MapTransactionAggregate& aggregate) {
    const MapTransactionHeader& h = aggregate.header;
    StockDocument d;
    d.takeHead(h);
    d.product = headerText(h.extra("product_id"));
    d.quantity = PostingValues::asDouble(h.extra(kind.quantityKey));
    if (kind.adjustment) {
        d.reason = headerText(h.extra("adjustment_reason"));
        // "reason" is a second accepted key, read only when "adjustment_reason" is null. A header
        // with just "reason" set to "broken" is read as that reason and written back by
        // toAggregate as "adjustment_reason".
        if (!d.reason) {
            d.reason = headerText(h.extra("reason"));
        }
    }
    d.date = headerText(h.extra(kind.dateKey));
    d.notes = headerText(h.extra("notes"));
    d.createdBy = headerText(h.extra("created_by_user_id"));
    return d;
}

// Uses the keys that fromAggregate reads, so the two must change together.
MapTransactionAggregate StockDocument::toAggregate(const StockDocumentKind& kind) const {
    OrderedJson header = OrderedJson::object();
    writeDraftHead(header);
    header["product_id"] = PostingValues::json(product);
    header[kind.quantityKey] = quantity;
    if (kind.adjustment) {
        header["adjustment_reason"] = PostingValues::json(reason);
    }
    header[kind.dateKey] = PostingValues::json(date);
    header["notes"] = PostingValues::json(notes);
    header["created_by_user_id"] = PostingValues::json(createdBy);
    OrderedJson metadata = OrderedJson::object();
    metadata["payload_schema_version"] = 1;
    return MapTransactionAggregate::fromParts(header, OrderedJson::array(), metadata);
}
