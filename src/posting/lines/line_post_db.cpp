/*
 * Reads one stored document and its item rows and turns them into the LineDocument that posting
 * works on; nothing here writes. The LinePostingKind supplies the table and column names, so the
 * same queries serve sales, purchases and their returns. loadDraft takes the header first and then
 * the items, while the other reads fetch a few columns or only test that a row is there. They run
 * on the connection they are given, and so inside a transaction the caller has open on it.
 */
#include "posting/lines/line_post_db.h"

#include "posting/lines/line_posting_kind.h"
#include "posting/post_amounts.h"
#include "posting/posting_values.h"
#include "posting/posting_version_rules.h"
#include "storage/sql.h"

namespace {
// NULL gives an empty text, so an item row without an id or a product yields an empty field, and
// LinePostEffects::inventory skips such a line.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
} // namespace

// Table and column names cannot be bound in SQL, so they are joined in from kind, and only the id
// is a parameter.
std::optional<QVariantMap> LinePostDb::loadState(QSqlDatabase& db, const LinePostingKind& kind, const QString& id) {
    return Sql::row(db,
                    QStringLiteral("SELECT ") + kind.statusColumn + QStringLiteral(", transactionVersion FROM ") +
                        kind.table + QStringLiteral(" WHERE id = ? LIMIT 1"),
                    {id});
}

std::optional<LineDocument> LinePostDb::loadDraft(QSqlDatabase& db, const LinePostingKind& kind, const QString& id) {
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
    // Each stored value is read as the document in transit would carry it.
    const auto textOf = [&](const QString& column) -> std::optional<QString> {
        // A value that converts to null becomes nullopt instead of an empty text; headerJson in
        // the payload puts in its fallback only for nullopt.
        const OrderedJson value = PostingValues::fromStored(row->value(column));
        return value.is_null() ? std::nullopt : std::optional<QString>(PostingValues::text(value));
    };
    const auto numberOf = [&](const char* column) {
        return PostAmounts::lineDouble(PostingValues::fromStored(row->value(QString::fromLatin1(column))));
    };
    LineDocument d;
    d.id = id;
    d.companyId = text(row->value(QStringLiteral("organizationId")));
    d.branchId = text(row->value(QStringLiteral("branchId")));
    d.documentType = kind.entityType;
    d.transactionVersion = PostingVersionRules::storedVersion(row->value(QStringLiteral("transactionVersion")));
    d.rowVersion = PostingVersionRules::storedVersion(row->value(QStringLiteral("rowVersion")), 1);
    d.partner = textOf(kind.partnerColumn);
    // The query names originalInvoiceId only for returns, so an invoice's row has no such column
    // to read.
    if (kind.isReturn) {
        d.originalInvoice = textOf(QStringLiteral("originalInvoiceId"));
    }
    d.date = textOf(kind.dateColumn);
    d.payment = textOf(kind.paymentColumn);
    d.lineSubtotal = numberOf("lineSubtotal");
    d.discountAmount = numberOf("discountAmount");
    d.taxPercent = numberOf("taxPercent");
    d.total = numberOf("total");
    d.paidAmount = numberOf("paidAmount");
    d.notes = textOf(QStringLiteral("notes"));
    d.createdBy = textOf(QStringLiteral("createdBy"));
    const QString documentColumn = kind.isReturn ? QStringLiteral("returnId") : QStringLiteral("invoiceId");
    // Without ORDER BY the database promises no order; rowid keeps the lines in the order of their
    // stored rows.
    const std::vector<QVariantMap> items =
        Sql::rows(db,
                  QStringLiteral("SELECT id, productId, quantity, ") + kind.priceColumn +
                      QStringLiteral(", lineTotal FROM ") + kind.itemTable + QStringLiteral(" WHERE ") +
                      documentColumn + QStringLiteral(" = ? ORDER BY rowid"),
                  {id});
    d.lines.reserve(items.size());
    for (const QVariantMap& item : items) {
        LineDocumentLine line;
        line.lineId = text(item.value(QStringLiteral("id")));
        line.productId = text(item.value(QStringLiteral("productId")));
        line.quantity = item.value(QStringLiteral("quantity")).toDouble();
        line.price = item.value(kind.priceColumn).toDouble();
        const QVariant total = item.value(QStringLiteral("lineTotal"));
        // NULL differs from a stored 0, which is kept as 0. With NULL, 3 x 2.5 gives 7.5 where
        // linesCarryId() holds; for the other kinds storedTotal stays unset and lineJson writes
        // null.
        if (!total.isNull()) {
            line.storedTotal = total.toDouble();
        } else if (kind.linesCarryId()) {
            // A sales invoice saved before its lines kept their totals.
            line.storedTotal = line.quantity * line.price;
        }
        d.lines.push_back(std::move(line));
    }
    return d;
}

// Looks only at stockMovements, so a document without such rows gives false whatever its status
// column holds.
bool LinePostDb::hasPostMovements(QSqlDatabase& db, const LinePostingKind& kind, const QString& id) {
    return Sql::scalar(db, "SELECT 1 FROM stockMovements WHERE referenceType = ? AND referenceId = ? LIMIT 1",
                       {kind.referenceType, id})
        .has_value();
}

// The table name becomes part of the statement text, so it has to be a plain table name chosen by
// the code, not entered text.
bool LinePostDb::rowExists(QSqlDatabase& db, const QString& table, const QString& id) {
    return Sql::scalar(db, QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE id = ? LIMIT 1"), {id})
        .has_value();
}
