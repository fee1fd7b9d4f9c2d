/*
 * Fetches one invoice header as an untyped column map from the sales or purchase table that the
 * side picks; id, organization and branch must all match, so another branch's invoice comes back
 * as none.
 */
#include "invoicing/invoice_stored_header.h"

#include "storage/sql.h"

std::optional<QVariantMap> InvoiceStoredHeader::read(QSqlDatabase& db, DocumentSide side, const QString& invoiceId,
                                                     const QString& organizationId, const QString& branchId) {
    return Sql::row(db,
                    QStringLiteral("SELECT * FROM ") +
                        (side == DocumentSide::Sale ? QStringLiteral("salesInvoices")
                                                    : QStringLiteral("purchaseInvoices")) +
                        QStringLiteral(" WHERE id = ? AND organizationId = ? AND branchId = ? LIMIT 1"),
                    {invoiceId, organizationId, branchId});
}
