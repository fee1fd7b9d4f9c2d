/*
 * Reads invoices for posting, with one set of queries serving both sales and purchases. The
 * InvoicePostingKind supplies the table, column and JSON key names; these are joined into the SQL
 * text because identifiers cannot be bound, while ids are bound as values. loadDraftAggregate()
 * combines the header row and the line rows into the aggregate that posting works on. Nothing here
 * writes, and each query runs on the caller's connection, hence inside its open transaction.
 */
#include "posting/invoice/invoice_post_db.h"

#include "posting/invoice/invoice_posting_kind.h"
#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "storage/sql.h"

namespace {
OrderedJson jsonValue(const QVariant& v) { return PostingValues::fromStored(v); }

// A NULL becomes empty text, so ids, organization and branch are strings in the JSON and never
// null.
std::string text(const QVariant& v) { return v.isNull() ? std::string() : v.toString().toStdString(); }
} // namespace

std::optional<QVariantMap> InvoicePostDb::loadInvoice(QSqlDatabase& db, const InvoicePostingKind& kind,
                                                      const QString& id) {
    // The column names are also the keys loadDraftAggregate() looks up. A column dropped or
    // renamed here would not fail there: QVariantMap gives back an invalid value for a missing
    // key.
    return Sql::row(db,
                    QStringLiteral("SELECT organizationId, branchId, transactionVersion, rowVersion, ") +
                        kind.partnerColumn +
                        QStringLiteral(", invoiceDate, paymentType, lineSubtotal, discountAmount, taxPercent, total, "
                                       "paidAmount, notes, createdBy FROM ") +
                        kind.table + QStringLiteral(" WHERE id = ? LIMIT 1"),
                    {id});
}

std::optional<QVariantMap> InvoicePostDb::loadInvoiceState(QSqlDatabase& db, const InvoicePostingKind& kind,
                                                           const QString& id) {
    // Reads the stored status, which loadInvoice() does not select.
    return Sql::row(db,
                    QStringLiteral("SELECT invoiceStatus, transactionVersion FROM ") + kind.table +
                        QStringLiteral(" WHERE id = ? LIMIT 1"),
                    {id});
}

std::vector<QVariantMap> InvoicePostDb::loadInvoiceLines(QSqlDatabase& db, const InvoicePostingKind& kind,
                                                         const QString& id) {
    // Ordering by SQLite's rowid keeps the lines in a steady order, normally that of insertion;
    // without it the order would be unspecified.
    return Sql::rows(db,
                     QStringLiteral("SELECT id, productId, quantity, ") + kind.priceColumn +
                         QStringLiteral(", lineTotal FROM ") + kind.itemTable +
                         QStringLiteral(" WHERE invoiceId = ? ORDER BY rowid"),
                     {id});
}

OrderedJson InvoicePostDb::lineMapsFromDb(const InvoicePostingKind& kind, const std::vector<QVariantMap>& rows) {
    OrderedJson lines = JsonText::array(rows.size());
    for (const QVariantMap& row : rows) {
        const double quantity = row.value(QStringLiteral("quantity")).toDouble();
        const double price = row.value(kind.priceColumn).toDouble();
        const QVariant total = row.value(QStringLiteral("lineTotal"));
        OrderedJson line = JsonText::object(6);
        line["line_id"] = text(row.value(QStringLiteral("id")));
        // Sales lines carry their id under both "line_id" and "id", purchase lines under "line_id"
        // alone.
        if (kind.sale) {
            line["id"] = text(row.value(QStringLiteral("id")));
        }
        line["product_id"] = text(row.value(QStringLiteral("productId")));
        line["quantity"] = quantity;
        line[kind.priceKey.toStdString()] = price;
        // A stored total is used even if it differs from quantity times price. When it is NULL, a
        // sale line of 3 at 2.5 gets 7.5, while a purchase line keeps a null.
        if (total.isNull()) {
            line["line_total"] = kind.sale ? OrderedJson(quantity * price) : OrderedJson(nullptr);
        } else {
            line["line_total"] = total.toDouble();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<MapTransactionAggregate> InvoicePostDb::loadDraftAggregate(QSqlDatabase& db,
                                                                         const InvoicePostingKind& kind,
                                                                         const QString& id) {
    const auto row = loadInvoice(db, kind, id);
    if (!row) {
        return std::nullopt;
    }
    OrderedJson header = JsonText::object(18);
    header["id"] = id.toStdString();
    header["company_id"] = text(row->value(QStringLiteral("organizationId")));
    header["branch_id"] = text(row->value(QStringLiteral("branchId")));
    header["document_type"] = kind.entityType.toStdString();
    // Written as a constant, whatever status the row has, so the aggregate cannot tell whether the
    // invoice was already posted; loadInvoiceState() can.
    header["status"] = "draft";
    header["transaction_version"] = PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion")));
    header["row_version"] = PostingVersionRules::storedVersion(row->value(QStringLiteral("rowVersion")), 1);
    header[kind.partnerKey.toStdString()] = jsonValue(row->value(kind.partnerColumn));
    header["invoice_date"] = jsonValue(row->value(QStringLiteral("invoiceDate")));
    header["payment_type"] = jsonValue(row->value(QStringLiteral("paymentType")));
    header["line_subtotal"] = jsonValue(row->value(QStringLiteral("lineSubtotal")));
    header["discount_amount"] = jsonValue(row->value(QStringLiteral("discountAmount")));
    header["tax_percent"] = jsonValue(row->value(QStringLiteral("taxPercent")));
    header["total"] = jsonValue(row->value(QStringLiteral("total")));
    header["paid_amount"] = jsonValue(row->value(QStringLiteral("paidAmount")));
    header["notes"] = jsonValue(row->value(QStringLiteral("notes")));
    header["created_by_user_id"] = jsonValue(row->value(QStringLiteral("createdBy")));
    OrderedJson metadata = OrderedJson::object();
    metadata["payload_schema_version"] = 1;
    // An invoice without lines still gives an aggregate, with an empty line list; only a missing
    // header row gives none.
    return MapTransactionAggregate::fromParts(header, lineMapsFromDb(kind, loadInvoiceLines(db, kind, id)), metadata);
}

bool InvoicePostDb::hasPostMovementsForInvoice(QSqlDatabase& db, const InvoicePostingKind& kind, const QString& id) {
    // One matching row is enough. The reference type is compared along with the id, so movements
    // of another document type under the same id do not count.
    return Sql::scalar(db, "SELECT 1 FROM stockMovements WHERE referenceType = ? AND referenceId = ? LIMIT 1",
                       {kind.referenceType, id})
        .has_value();
}

bool InvoicePostDb::partnerExists(QSqlDatabase& db, const QString& table, const QString& id) {
    // The table name becomes part of the SQL text, so it must be a fixed identifier chosen by the
    // code; only the id is bound.
    return Sql::scalar(db, QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE id = ? LIMIT 1"), {id})
        .has_value();
}
