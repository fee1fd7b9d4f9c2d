#include "banking/cheque_row.h"

#include "storage/row_columns.h"

ChequeRow ChequeRow::fromMap(const QVariantMap& row) {
    using C = RowColumns;
    ChequeRow r;
    r.id = C::text(row, QStringLiteral("id"));
    r.organizationId = C::text(row, QStringLiteral("organizationId"));
    r.branchId = C::text(row, QStringLiteral("branchId"));
    r.direction = C::text(row, QStringLiteral("direction"));
    r.chequeNumber = C::text(row, QStringLiteral("chequeNumber"));
    r.drawerName = C::text(row, QStringLiteral("drawerName"));
    r.bankId = C::optionalText(row, QStringLiteral("bankId"));
    r.bankName = C::optionalText(row, QStringLiteral("bankName"));
    r.issueDate = C::optionalText(row, QStringLiteral("issueDate"));
    r.dueDate = C::text(row, QStringLiteral("dueDate"));
    r.amount = C::real(row, QStringLiteral("amount"));
    r.imagePath = C::optionalText(row, QStringLiteral("imagePath"));
    r.status = C::text(row, QStringLiteral("status"));
    r.partnerKind = C::optionalText(row, QStringLiteral("partnerKind"));
    r.partnerId = C::optionalText(row, QStringLiteral("partnerId"));
    r.partnerName = C::optionalText(row, QStringLiteral("partnerName"));
    r.invoiceKind = C::optionalText(row, QStringLiteral("invoiceKind"));
    r.invoiceId = C::optionalText(row, QStringLiteral("invoiceId"));
    r.bankPosted = C::flag(row, QStringLiteral("bankPosted"));
    r.createdAt = C::text(row, QStringLiteral("createdAt"));
    r.updatedAt = C::text(row, QStringLiteral("updatedAt"));
    r.createdBy = C::optionalText(row, QStringLiteral("createdBy"));
    return r;
}
