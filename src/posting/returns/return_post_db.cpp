#include "posting/returns/return_post_db.h"

#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "posting/returns/return_posting_kind.h"
#include "storage/sql.h"

namespace {
std::string text(const QVariant& v) { return v.isNull() ? std::string() : v.toString().toStdString(); }
} // namespace

QString ReturnPostDb::liveReturnCondition(const QString& alias) {
    return QStringLiteral("COALESCE(NULLIF(TRIM(%1.returnStatus), ''), 'posted') = 'posted'").arg(alias);
}

std::optional<QVariantMap> ReturnPostDb::loadReturn(QSqlDatabase& db, const ReturnPostingKind& kind, const QString& id) {
    return Sql::row(db, QStringLiteral("SELECT * FROM ") + kind.table + QStringLiteral(" WHERE id = ? LIMIT 1"), {id});
}

std::vector<QVariantMap> ReturnPostDb::loadReturnLines(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                       const QString& id) {
    return Sql::rows(db,
                     QStringLiteral("SELECT * FROM ") + kind.itemTable + QStringLiteral(" WHERE returnId = ? ORDER BY rowid"),
                     {id});
}

OrderedJson ReturnPostDb::lineMapsFromDb(const ReturnPostingKind& kind, const std::vector<QVariantMap>& rows) {
    OrderedJson lines = OrderedJson::array();
    for (const QVariantMap& row : rows) {
        const QVariant total = row.value(QStringLiteral("lineTotal"));
        OrderedJson line = OrderedJson::object();
        line["line_id"] = text(row.value(QStringLiteral("id")));
        line["product_id"] = text(row.value(QStringLiteral("productId")));
        line["quantity"] = row.value(QStringLiteral("quantity")).toDouble();
        line[kind.priceKey.toStdString()] = row.value(kind.priceColumn).toDouble();
        line["line_total"] = total.isNull() ? OrderedJson(nullptr) : OrderedJson(total.toDouble());
        lines.push_back(line);
    }
    return lines;
}

std::optional<MapTransactionAggregate> ReturnPostDb::loadDraftAggregate(QSqlDatabase& db,
                                                                        const ReturnPostingKind& kind,
                                                                        const QString& id) {
    const auto row = loadReturn(db, kind, id);
    if (!row) {
        return std::nullopt;
    }
    const auto col = [&](const char* name) { return PostingValues::fromStored(row->value(QString::fromLatin1(name))); };
    OrderedJson header = OrderedJson::object();
    header["id"] = id.toStdString();
    header["company_id"] = text(row->value(QStringLiteral("organizationId")));
    header["branch_id"] = text(row->value(QStringLiteral("branchId")));
    header["document_type"] = kind.entityType.toStdString();
    header["status"] = "draft";
    header["transaction_version"] = PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion")));
    header["row_version"] = PostingVersionRules::storedVersion(row->value(QStringLiteral("rowVersion")), 1);
    header["original_invoice_id"] = col("originalInvoiceId");
    header[kind.partnerKey.toStdString()] = PostingValues::fromStored(row->value(kind.partnerColumn));
    header["return_date"] = col("returnDate");
    header["refund_payment_type"] = col("refundPaymentType");
    header["line_subtotal"] = col("lineSubtotal");
    header["discount_amount"] = col("discountAmount");
    header["tax_percent"] = col("taxPercent");
    header["total"] = col("total");
    header["paid_amount"] = col("paidAmount");
    header["notes"] = col("notes");
    header["created_by_user_id"] = col("createdBy");
    OrderedJson metadata = OrderedJson::object();
    metadata["payload_schema_version"] = 1;
    return MapTransactionAggregate::fromParts(header, lineMapsFromDb(kind, loadReturnLines(db, kind, id)), metadata);
}

bool ReturnPostDb::hasPostMovementsForReturn(QSqlDatabase& db, const ReturnPostingKind& kind, const QString& id) {
    return Sql::scalar(db, "SELECT id FROM stockMovements WHERE referenceType = ? AND referenceId = ? LIMIT 1",
                       {kind.referenceType, id})
        .has_value();
}

bool ReturnPostDb::rowExists(QSqlDatabase& db, const QString& table, const QString& id) {
    return Sql::scalar(db, QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE id = ? LIMIT 1"), {id})
        .has_value();
}

std::optional<QString> ReturnPostDb::originalInvoiceStatus(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                           const QString& invoiceId, const QString& organizationId,
                                                           const QString& branchId) {
    const auto status = Sql::row(db,
                                 QStringLiteral("SELECT COALESCE(NULLIF(TRIM(invoiceStatus), ''), 'posted') AS s FROM ") +
                                     kind.invoiceTable +
                                     QStringLiteral(" WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
                                 {invoiceId, organizationId, branchId});
    if (!status) {
        return std::nullopt;
    }
    return status->value(QStringLiteral("s")).toString();
}

QString ReturnPostDb::originalInvoicePartner(QSqlDatabase& db, const ReturnPostingKind& kind,
                                             const QString& invoiceId) {
    const auto partner = Sql::scalar(db,
                                     QStringLiteral("SELECT ") + kind.partnerColumn + QStringLiteral(" FROM ") +
                                         kind.invoiceTable + QStringLiteral(" WHERE id = ? LIMIT 1"),
                                     {invoiceId});
    return partner && !partner->isNull() ? partner->toString().trimmed() : QString();
}

std::optional<double> ReturnPostDb::soldQuantity(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                 const QString& invoiceId, const QString& productId) {
    const auto row = Sql::row(db,
                              QStringLiteral("SELECT COUNT(*) AS n, COALESCE(SUM(quantity), 0) AS q FROM ") +
                                  kind.invoiceItemTable + QStringLiteral(" WHERE invoiceId = ? AND +productId = ?"),
                              {invoiceId, productId});
    if (!row || row->value(QStringLiteral("n")).toLongLong() == 0) {
        return std::nullopt;
    }
    return row->value(QStringLiteral("q")).toDouble();
}

double ReturnPostDb::returnedQuantity(QSqlDatabase& db, const ReturnPostingKind& kind, const QString& invoiceId,
                                      const QString& productId, const QString& organizationId,
                                      const QString& branchId, const QString& exceptReturnId) {
    const auto v = Sql::scalar(db,
                               QStringLiteral("SELECT COALESCE(SUM(ri.quantity), 0) FROM ") + kind.table +
                                   QStringLiteral(" r JOIN ") + kind.itemTable +
                                   QStringLiteral(" ri ON ri.returnId = r.id WHERE r.originalInvoiceId = ? AND "
                                                  "+r.organizationId = ? AND +r.branchId = ? AND +ri.productId = ? AND "
                                                  "r.id <> ? AND ") +
                                   liveReturnCondition(QStringLiteral("r")),
                               {invoiceId, organizationId, branchId, productId, exceptReturnId});
    return v ? v->toDouble() : 0.0;
}

std::optional<QString> ReturnPostDb::originalWarehouse(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                       const QString& invoiceId, const QString& productId) {
    const auto moved = Sql::scalar(db,
                                   "SELECT warehouseId FROM stockMovements WHERE referenceType = ? AND referenceId = ? "
                                   "AND productId = ? AND TRIM(COALESCE(warehouseId, '')) <> '' ORDER BY rowid LIMIT 1",
                                   {kind.invoiceReferenceType, invoiceId, productId});
    if (moved && !moved->toString().trimmed().isEmpty()) {
        return moved->toString().trimmed();
    }
    const auto stored = Sql::scalar(
        db, QStringLiteral("SELECT warehouseId FROM ") + kind.invoiceTable + QStringLiteral(" WHERE id = ? LIMIT 1"),
        {invoiceId});
    if (stored && !stored->isNull() && !stored->toString().trimmed().isEmpty()) {
        return stored->toString().trimmed();
    }
    return std::nullopt;
}
