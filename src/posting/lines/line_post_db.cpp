#include "posting/lines/line_post_db.h"

#include "posting/lines/line_posting_kind.h"
#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "storage/sql.h"

namespace {
std::string text(const QVariant& v) { return v.isNull() ? std::string() : v.toString().toStdString(); }
} // namespace

std::optional<QVariantMap> LinePostDb::loadState(QSqlDatabase& db, const LinePostingKind& kind, const QString& id) {
    return Sql::row(db,
                    QStringLiteral("SELECT ") + kind.statusColumn + QStringLiteral(", transactionVersion FROM ") +
                        kind.table + QStringLiteral(" WHERE id = ? LIMIT 1"),
                    {id});
}

OrderedJson LinePostDb::lineMapsFromDb(const LinePostingKind& kind, const std::vector<QVariantMap>& rows) {
    OrderedJson lines = JsonText::array(rows.size());
    for (const QVariantMap& row : rows) {
        const double quantity = row.value(QStringLiteral("quantity")).toDouble();
        const double price = row.value(kind.priceColumn).toDouble();
        const QVariant total = row.value(QStringLiteral("lineTotal"));
        OrderedJson line = JsonText::object(6);
        line["line_id"] = text(row.value(QStringLiteral("id")));
        if (kind.linesCarryId()) {
            line["id"] = text(row.value(QStringLiteral("id")));
        }
        line["product_id"] = text(row.value(QStringLiteral("productId")));
        line["quantity"] = quantity;
        line[kind.priceKey.toStdString()] = price;
        if (total.isNull()) {
            line["line_total"] = kind.linesCarryId() ? OrderedJson(quantity * price) : OrderedJson(nullptr);
        } else {
            line["line_total"] = total.toDouble();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<MapTransactionAggregate> LinePostDb::loadDraftAggregate(QSqlDatabase& db, const LinePostingKind& kind,
                                                                      const QString& id) {
    const QString documentColumn = kind.isReturn ? QStringLiteral("returnId") : QStringLiteral("invoiceId");
    const auto row =
        Sql::row(db,
                 QStringLiteral("SELECT organizationId, branchId, transactionVersion, rowVersion, ") +
                     kind.partnerColumn + (kind.isReturn ? QStringLiteral(", originalInvoiceId, ") : QStringLiteral(", ")) +
                     kind.dateColumn + QStringLiteral(", ") + kind.paymentColumn +
                     QStringLiteral(", lineSubtotal, discountAmount, taxPercent, total, paidAmount, notes, createdBy "
                                    "FROM ") +
                     kind.table + QStringLiteral(" WHERE id = ? LIMIT 1"),
                 {id});
    if (!row) {
        return std::nullopt;
    }
    const auto col = [&](const QString& name) { return PostingValues::fromStored(row->value(name)); };
    OrderedJson header = JsonText::object(19);
    header["id"] = id.toStdString();
    header["company_id"] = text(row->value(QStringLiteral("organizationId")));
    header["branch_id"] = text(row->value(QStringLiteral("branchId")));
    header["document_type"] = kind.entityType.toStdString();
    header["status"] = "draft";
    header["transaction_version"] = PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion")));
    header["row_version"] = PostingVersionRules::storedVersion(row->value(QStringLiteral("rowVersion")), 1);
    if (kind.isReturn) {
        header["original_invoice_id"] = col(QStringLiteral("originalInvoiceId"));
    }
    header[kind.partnerKey.toStdString()] = col(kind.partnerColumn);
    header[kind.dateKey.toStdString()] = col(kind.dateColumn);
    header[kind.paymentKey.toStdString()] = col(kind.paymentColumn);
    header["line_subtotal"] = col(QStringLiteral("lineSubtotal"));
    header["discount_amount"] = col(QStringLiteral("discountAmount"));
    header["tax_percent"] = col(QStringLiteral("taxPercent"));
    header["total"] = col(QStringLiteral("total"));
    header["paid_amount"] = col(QStringLiteral("paidAmount"));
    header["notes"] = col(QStringLiteral("notes"));
    header["created_by_user_id"] = col(QStringLiteral("createdBy"));
    OrderedJson metadata = OrderedJson::object();
    metadata["payload_schema_version"] = 1;
    const std::vector<QVariantMap> items =
        Sql::rows(db,
                  QStringLiteral("SELECT id, productId, quantity, ") + kind.priceColumn +
                      QStringLiteral(", lineTotal FROM ") + kind.itemTable + QStringLiteral(" WHERE ") +
                      documentColumn + QStringLiteral(" = ? ORDER BY rowid"),
                  {id});
    return MapTransactionAggregate::fromParts(header, lineMapsFromDb(kind, items), metadata);
}

bool LinePostDb::hasPostMovements(QSqlDatabase& db, const LinePostingKind& kind, const QString& id) {
    return Sql::scalar(db, "SELECT 1 FROM stockMovements WHERE referenceType = ? AND referenceId = ? LIMIT 1",
                       {kind.referenceType, id})
        .has_value();
}

bool LinePostDb::rowExists(QSqlDatabase& db, const QString& table, const QString& id) {
    return Sql::scalar(db, QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE id = ? LIMIT 1"), {id})
        .has_value();
}
