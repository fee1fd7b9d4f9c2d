/*
 * Builds the "void" outbox entry of an invoice from the rows the database holds once the void is
 * done. The two public enqueue calls only choose the kind and meet in enqueueVoid, which takes one
 * timestamp, has voidEnvelope build the payload and hands it to the outbox writer. voidEnvelope
 * reads the invoice, its items and the reversing stock, partner and cash rows, and returns nothing
 * when the invoice does not qualify, so no entry is recorded. The void must have set the status
 * and written its reversing rows before a call, because this code reads those tables and does not
 * change them.
 */
#include "posting/invoice/transaction_invoice_void_outbox.h"

#include "cloud/outbox/transaction_sync_outbox_writer.h"
#include "foundation/local_timestamp.h"
#include "foundation/zorv_payment_types.h"
#include "posting/invoice/invoice_posting_kind.h"
#include "posting/lines/line_post_payload.h"
#include "posting/posting_ids.h"
#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "posting/transactions/transaction_walk_in_partners.h"
#include "storage/database_service.h"
#include "storage/sql.h"

namespace {
// An SQL NULL and a column the row does not have both give the fallback. A stored empty text is a
// value and comes back empty, so a fallback such as "cash" does not replace it.
QString textOr(const QVariant& v, const QString& fallback = QString()) {
    return v.isNull() || !v.isValid() ? fallback : v.toString();
}

double numberOr(const QVariant& v, double fallback) { return v.isNull() || !v.isValid() ? fallback : v.toDouble(); }
} // namespace

TransactionInvoiceVoidOutbox::TransactionInvoiceVoidOutbox(DatabaseService& databaseService)
    : _databaseService(databaseService) {}

bool TransactionInvoiceVoidOutbox::enqueueSalesVoid(const QString& branchId, const QString& invoiceId,
                                                    const QString& organizationId, const QString& userId) {
    return enqueueVoid(InvoicePostingKind::sales(), branchId, invoiceId, organizationId, userId);
}

bool TransactionInvoiceVoidOutbox::enqueuePurchaseVoid(const QString& branchId, const QString& invoiceId,
                                                       const QString& organizationId, const QString& userId) {
    return enqueueVoid(InvoicePostingKind::purchase(), branchId, invoiceId, organizationId, userId);
}

bool TransactionInvoiceVoidOutbox::enqueueVoid(const InvoicePostingKind& kind, const QString& branchId,
                                               const QString& invoiceId, const QString& organizationId,
                                               const QString& userId) {
    QSqlDatabase db = _databaseService.database();
    // The time is taken once and passed in, so every field of the payload that is stamped with it
    // carries the same value.
    const auto envelope = voidEnvelope(db, kind, invoiceId, organizationId, branchId, userId, LocalTimestamp::now());
    if (!envelope) {
        return false;
    }
    TransactionSyncOutboxWriter::Entry entry;
    entry.organizationId = organizationId;
    entry.branchId = branchId;
    entry.entityType = kind.entityType;
    entry.entityId = invoiceId;
    // Must stay the same word that voidEnvelope passes to pushEnvelope, so that the entry and its
    // payload name one operation.
    entry.operation = QStringLiteral("void");
    entry.payload = *envelope;
    return TransactionSyncOutboxWriter(_databaseService).record(entry);
}

QString TransactionInvoiceVoidOutbox::voidMovementId(const InvoicePostingKind& kind, const QString& invoiceId,
                                                     const QString& lineId) {
    // The name is built from the kind's prefix, the invoice and the line alone, so the same line
    // always asks for the id of the same name. With prefix "p", invoice "i1" and line "l2" it is
    // "p:i1:stock:void:l2". Changing any part changes the name behind movements already stored.
    return PostingIds::forName(kind.prefix + QLatin1Char(':') + invoiceId + QStringLiteral(":stock:void:") + lineId);
}

std::optional<OrderedJson> TransactionInvoiceVoidOutbox::voidEnvelope(QSqlDatabase& db, const InvoicePostingKind& kind,
                                                                      const QString& invoiceId,
                                                                      const QString& organizationId,
                                                                      const QString& branchId, const QString& userId,
                                                                      const QString& now) {
    // A table name cannot be bound as an SQL parameter, so it comes from the kind's own
    // definition, while the id is bound.
    const auto row = Sql::row(db, QStringLiteral("SELECT * FROM ") + kind.table + QStringLiteral(" WHERE id = ? LIMIT 1"),
                              {invoiceId});
    if (!row) {
        return std::nullopt;
    }
    // Both spellings count as voided, and the match is exact, including case. A NULL status reads
    // as empty text and is passed over like any other status.
    const QString status = textOr(row->value(QStringLiteral("invoiceStatus")));
    if (status != QLatin1String("voided") && status != QLatin1String("void")) {
        return std::nullopt;
    }
    const auto items = Sql::rows(db, QStringLiteral("SELECT * FROM ") + kind.itemTable +
                                         QStringLiteral(" WHERE invoiceId = ? ORDER BY rowid"),
                                 {invoiceId});
    // Stock and cash rows of the void carry this as their reference type. Partner ledger rows
    // carry it as their entry type and keep the kind's plain reference type, which is why the
    // three queries below filter differently.
    const QString voidReference = kind.referenceType + QStringLiteral("_void");
    const QString partnerRaw = textOr(row->value(kind.partnerColumn));
    // The stored partner is resolved against the organization, as a customer for a sale and as a
    // supplier for a purchase. The result goes into the header and stands in for ledger rows that
    // have no partner of their own.
    const QString partnerId = kind.sale ? TransactionWalkInPartners::resolveCustomerId(partnerRaw, organizationId)
                                        : TransactionWalkInPartners::resolveSupplierId(partnerRaw, organizationId);
    const double total = numberOr(row->value(QStringLiteral("total")), 0);
    const QDateTime date = LocalTimestamp::parse(textOr(row->value(QStringLiteral("invoiceDate"))));

    OrderedJson lines = OrderedJson::array();
    for (const QVariantMap& item : items) {
        const QString lineId = textOr(item.value(QStringLiteral("id")));
        const QString productId = textOr(item.value(QStringLiteral("productId")));
        const double quantity = numberOr(item.value(QStringLiteral("quantity")), 0);
        double price = 0;
        if (kind.sale) {
            price = numberOr(item.value(QStringLiteral("unitPrice")), 0);
        } else {
            // A purchase line falls back to unitPrice only when its cost is NULL or missing. A
            // cost of 0 with a unitPrice of 5 gives 0, while a NULL cost gives 5.
            const QVariant cost = item.value(QStringLiteral("unitCost"));
            price = !cost.isNull() && cost.isValid() ? cost.toDouble()
                                                     : numberOr(item.value(QStringLiteral("unitPrice")), 0);
        }
        // Written as a negated comparison so that a NaN quantity is skipped along with zero and
        // negative ones.
        if (lineId.isEmpty() || productId.isEmpty() || !(quantity > 0)) {
            continue;
        }
        OrderedJson line = OrderedJson::object();
        line["line_id"] = PostingValues::utf8(lineId);
        line["id"] = PostingValues::utf8(lineId);
        line["product_id"] = PostingValues::utf8(productId);
        line["quantity"] = quantity;
        line[PostingValues::utf8(kind.priceKey)] = price;
        // Computed from the quantity and price chosen above, so 3 at 2.5 gives 7.5. The item's own
        // stored total is not consulted.
        line["line_total"] = quantity * price;
        lines.push_back(line);
    }
    // Reached when the invoice has no items or each one was skipped. Missing reversing rows do not
    // stop the envelope in this way: their arrays are simply sent empty.
    if (lines.empty()) {
        return std::nullopt;
    }

    // The reversing rows as the void wrote them.
    OrderedJson inventory = OrderedJson::array();
    // The movements are taken from the table and not derived from the lines, so their ids and
    // quantities are those the void stored. Ordering by rowid keeps the array in a stable order.
    for (const QVariantMap& m : Sql::rows(db,
                                          "SELECT * FROM stockMovements WHERE organizationId = ? AND branchId = ? AND "
                                          "referenceType = ? AND referenceId = ? ORDER BY rowid",
                                          {organizationId, branchId, voidReference, invoiceId})) {
        OrderedJson e = OrderedJson::object();
        e["movement_id"] = PostingValues::utf8(textOr(m.value(QStringLiteral("id"))));
        e["id"] = PostingValues::utf8(textOr(m.value(QStringLiteral("id"))));
        e["product_id"] = PostingValues::utf8(textOr(m.value(QStringLiteral("productId"))));
        e["quantity"] = numberOr(m.value(QStringLiteral("quantity")), 0);
        e["movement_type"] = PostingValues::utf8(textOr(m.value(QStringLiteral("movementType"))));
        e["reference_type"] = PostingValues::utf8(voidReference);
        e["reference_id"] = PostingValues::utf8(invoiceId);
        // Stock and partner rows are dated with the passed time, whereas cash rows below prefer
        // their stored date and user.
        e["movement_date"] = PostingValues::utf8(now);
        e["created_by_user_id"] = PostingValues::utf8(userId);
        inventory.push_back(e);
    }
    OrderedJson accounting = OrderedJson::array();
    for (const QVariantMap& m : Sql::rows(db,
                                          "SELECT * FROM partnerLedger WHERE organizationId = ? AND branchId = ? AND "
                                          "referenceType = ? AND referenceId = ? AND entryType = ? ORDER BY rowid",
                                          {organizationId, branchId, kind.referenceType, invoiceId, voidReference})) {
        OrderedJson e = OrderedJson::object();
        e["entry_id"] = PostingValues::utf8(textOr(m.value(QStringLiteral("id"))));
        e["id"] = PostingValues::utf8(textOr(m.value(QStringLiteral("id"))));
        e["partner_kind"] = PostingValues::utf8(kind.partnerKind);
        // The row's own partner wins over the one resolved from the invoice, since the reversal
        // was booked on that partner.
        e["partner_id"] = PostingValues::utf8(textOr(m.value(QStringLiteral("partnerId")), partnerId));
        e["entry_type"] = PostingValues::utf8(voidReference);
        e["reference_type"] = PostingValues::utf8(kind.referenceType);
        e["reference_id"] = PostingValues::utf8(invoiceId);
        e["amount_signed"] = numberOr(m.value(QStringLiteral("amountSigned")), 0);
        e["entry_date"] = PostingValues::utf8(now);
        e["created_by_user_id"] = PostingValues::utf8(userId);
        e["notes"] = PostingValues::utf8(textOr(m.value(QStringLiteral("notes"))));
        accounting.push_back(e);
    }
    OrderedJson cash = OrderedJson::array();
    for (const QVariantMap& m : Sql::rows(db,
                                          "SELECT * FROM cashTransactions WHERE referenceType = ? AND referenceId = ? "
                                          "LIMIT 5",
                                          {voidReference, invoiceId})) {
        OrderedJson e = OrderedJson::object();
        e["cash_transaction_id"] = PostingValues::utf8(textOr(m.value(QStringLiteral("id"))));
        e["id"] = PostingValues::utf8(textOr(m.value(QStringLiteral("id"))));
        // A cash row without a type gets the direction that undoes the invoice: "out" for a sale,
        // whose money goes back, and "in" for a purchase.
        e["transaction_type"] = PostingValues::utf8(textOr(m.value(QStringLiteral("transactionType")),
                                                           kind.sale ? QStringLiteral("out") : QStringLiteral("in")));
        e["amount"] = numberOr(m.value(QStringLiteral("amount")), 0);
        e["description"] = PostingValues::utf8(textOr(m.value(QStringLiteral("description"))));
        e["reference_type"] = PostingValues::utf8(voidReference);
        e["reference_id"] = PostingValues::utf8(invoiceId);
        e["transaction_date"] = PostingValues::utf8(textOr(m.value(QStringLiteral("transactionDate")), now));
        e["created_by_user_id"] = PostingValues::utf8(textOr(m.value(QStringLiteral("createdBy")), userId));
        cash.push_back(e);
    }

    // Kept in a variable because the header and the push envelope must both state the same
    // version.
    const qint64 rowVersion = PostingVersionRules::storedVersion(row->value(QStringLiteral("rowVersion")), 2);
    OrderedJson header = OrderedJson::object();
    header["id"] = PostingValues::utf8(invoiceId);
    header["company_id"] = PostingValues::utf8(organizationId);
    header["branch_id"] = PostingValues::utf8(branchId);
    header["document_type"] = PostingValues::utf8(kind.entityType);
    header["status"] = "void";
    header["transaction_version"] =
        PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion")), 1);
    header["row_version"] = rowVersion;
    header[PostingValues::utf8(kind.partnerKey)] = PostingValues::utf8(partnerId);
    // A missing or unreadable invoice date becomes the passed time. A readable one is parsed and
    // formatted again, so the payload has one timestamp form whatever the stored text looked like.
    header["invoice_date"] = PostingValues::utf8(date.isValid() ? LocalTimestamp::format(date) : now);
    header["payment_type"] = PostingValues::utf8(textOr(row->value(QStringLiteral("paymentType")), QStringLiteral("cash")));
    // Older figures are not recomputed from the lines. With a total of 120, a NULL lineSubtotal or
    // paidAmount is sent as 120, while a paidAmount stored as 0 is sent as 0.
    header["line_subtotal"] = numberOr(row->value(QStringLiteral("lineSubtotal")), total);
    header["discount_amount"] = numberOr(row->value(QStringLiteral("discountAmount")), 0);
    header["tax_percent"] = numberOr(row->value(QStringLiteral("taxPercent")), 0);
    header["total"] = total;
    header["paid_amount"] = numberOr(row->value(QStringLiteral("paidAmount")), total);
    // The key is left out when the invoice has no notes, while an empty stored note is still sent
    // as empty text.
    if (!row->value(QStringLiteral("notes")).isNull()) {
        header["notes"] = PostingValues::utf8(textOr(row->value(QStringLiteral("notes"))));
    }
    header["created_by_user_id"] = PostingValues::utf8(userId);
    header["posted_at"] = PostingValues::utf8(now);
    header["voided_at"] = PostingValues::utf8(now);
    OrderedJson metadata = OrderedJson::object();
    metadata["payload_schema_version"] = 1;
    metadata["posted_at"] = PostingValues::utf8(now);
    metadata["voided_at"] = PostingValues::utf8(now);
    OrderedJson post = OrderedJson::object();
    post["header"] = header;
    post["lines"] = lines;
    post["metadata"] = metadata;
    post["inventory"] = inventory;
    post["accounting"] = accounting;
    post["cash"] = cash;
    return LinePostPayload::pushEnvelope(post, rowVersion, QStringLiteral("void"));
}
