// The purchase totals of all suppliers for a period: deferred purchases by
// supplier, and purchases by payment type. Voided invoices are left out.
#include "partners/partner_service.h"
#include "foundation/local_timestamp.h"

#include "core/domain_context.h"
#include "storage/counted_documents.h"
#include "storage/sql.h"

namespace {
// Both queries below feed this reader, so each must name its columns label, invoicesCount and
// total. A column under another name would read as null here and come out as an empty text or zero
// without an error. Rows keep the order the query gave them.
std::vector<PurchaseTotalsRow> totalsRows(const std::vector<QVariantMap>& rows) {
    std::vector<PurchaseTotalsRow> out;
    out.reserve(rows.size());
    for (const QVariantMap& r : rows) {
        const QVariant label = r.value(QStringLiteral("label"));
        out.push_back({label.isNull() ? QString() : label.toString(), r.value(QStringLiteral("invoicesCount")).toLongLong(),
                       r.value(QStringLiteral("total")).toDouble()});
    }
    return out;
}
} // namespace

// Suppliers are joined with LEFT JOIN, so an invoice whose supplier is not found in the same
// organization and branch still counts, under the label '?'. Grouping by supplierId keeps two
// suppliers of the same name in separate rows. The four bound values match the four placeholders
// in order, so the condition put in for %1 must bring no placeholder of its own.
std::vector<PurchaseTotalsRow> PartnerService::deferredPurchasesTotalsBySupplierBetween(const QDate& from,
                                                                                       const QDate& to) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return totalsRows(Sql::rows(
        db,
        QStringLiteral("SELECT COALESCE(s.name, '?') AS label, COUNT(*) AS invoicesCount, COALESCE(SUM(pi.total), 0) AS "
                       "total FROM purchaseInvoices pi LEFT JOIN suppliers s ON s.id = pi.supplierId AND "
                       "s.organizationId = pi.organizationId AND s.branchId = pi.branchId WHERE pi.organizationId = ? "
                       "AND pi.branchId = ? AND %1 AND pi.paymentType = "
                       "'deferred' AND pi.invoiceDate >= ? AND pi.invoiceDate <= ? GROUP BY pi.supplierId, s.name "
                       "ORDER BY total DESC, label")
            .arg(CountedDocuments::purchase(QStringLiteral("pi"))),
        {session.organizationId, session.branchId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)}));
}

// Rows are grouped by the stored payment type and sorted by it, not by amount. A period without
// counted invoices gives an empty list, since GROUP BY then yields no group.
std::vector<PurchaseTotalsRow> PartnerService::purchaseTotalsByPaymentTypeBetween(const QDate& from, const QDate& to) {
    const AppUserSession session = _context.requireSession();
    QSqlDatabase db = _context.database();
    return totalsRows(Sql::rows(
        db,
        QStringLiteral("SELECT paymentType AS label, COUNT(*) AS invoicesCount, COALESCE(SUM(total), 0) AS total FROM "
                       "purchaseInvoices WHERE organizationId = ? AND branchId = ? AND %1 AND invoiceDate >= ? AND "
                       "invoiceDate <= ? GROUP BY paymentType ORDER BY paymentType")
            .arg(CountedDocuments::purchase()),
        {session.organizationId, session.branchId, LocalTimestamp::dayStart(from), LocalTimestamp::dayEnd(to)}));
}
