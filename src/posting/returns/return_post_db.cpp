/*
 * Runs the read-only queries that tie a return to its original invoice, for sales and purchases
 * alike. Table and column names come from the ReturnPostingKind and are joined into the SQL, while
 * ids are bound as parameters. Where absence matters the result is an optional, so that "not
 * found" stays distinct from a real value such as quantity 0.
 */
#include "posting/returns/return_post_db.h"

#include "posting/returns/return_posting_kind.h"
#include "storage/sql.h"

// A NULL, empty or blank status counts as posted. The alias becomes part of the SQL text, so it
// must be a plain identifier that the statement declares.
QString ReturnPostDb::liveReturnCondition(const QString& alias) {
    return QStringLiteral("COALESCE(NULLIF(TRIM(%1.returnStatus), ''), 'posted') = 'posted'").arg(alias);
}

std::optional<QString> ReturnPostDb::originalInvoiceStatus(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                           const QString& invoiceId, const QString& organizationId,
                                                           const QString& branchId) {
    const auto status = Sql::row(db,
                                 QStringLiteral("SELECT COALESCE(NULLIF(TRIM(invoiceStatus), ''), 'posted') AS s FROM ") +
                                     kind.invoiceTable +
                                     QStringLiteral(" WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
                                 {invoiceId, organizationId, branchId});
    // An invoice that exists under another organization or branch also ends here, because both are
    // part of the lookup.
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
    // A missing invoice and one without a partner both give an empty text; originalInvoiceStatus
    // is the call that tells whether the invoice exists.
    return partner && !partner->isNull() ? partner->toString().trimmed() : QString();
}

std::optional<double> ReturnPostDb::soldQuantity(QSqlDatabase& db, const ReturnPostingKind& kind,
                                                 const QString& invoiceId, const QString& productId) {
    // An aggregate without GROUP BY yields a row even when nothing matches, and the sum would then
    // be 0, so COUNT shows whether the product is on the invoice. Lines of 3 and 2 give n = 2 and
    // q = 5. In SQLite the unary plus keeps productId out of index choice, leaving the lookup to
    // invoiceId.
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
    // The return being posted is left out so that a replay does not count its own quantity: with
    // posted returns of 2 and 3, asking on behalf of the second gives 2. The unary pluses leave
    // originalInvoiceId and the join ids to drive the index choice.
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
    // If the invoice moved the product through several warehouses, the movement with the lowest
    // rowid that names one wins.
    const auto moved = Sql::scalar(db,
                                   "SELECT warehouseId FROM stockMovements WHERE referenceType = ? AND referenceId = ? "
                                   "AND productId = ? AND TRIM(COALESCE(warehouseId, '')) <> '' ORDER BY rowid LIMIT 1",
                                   {kind.invoiceReferenceType, invoiceId, productId});
    if (moved && !moved->toString().trimmed().isEmpty()) {
        return moved->toString().trimmed();
    }
    // This column belongs to the whole invoice, so the answer no longer depends on the product.
    const auto stored = Sql::scalar(
        db, QStringLiteral("SELECT warehouseId FROM ") + kind.invoiceTable + QStringLiteral(" WHERE id = ? LIMIT 1"),
        {invoiceId});
    if (stored && !stored->isNull() && !stored->toString().trimmed().isEmpty()) {
        return stored->toString().trimmed();
    }
    return std::nullopt;
}
