/*
 * Reads one listing row into an InvoiceListRow, with the document side choosing between the
 * customer and supplier columns.
 */
#include "invoicing/invoice_list_row.h"

#include "posting/transactions/transaction_walk_in_partners.h"
#include "storage/row_columns.h"

InvoiceListRow InvoiceListRow::fromMap(const QVariantMap& row, DocumentSide side, const QString& organizationId) {
    const bool sale = side == DocumentSide::Sale;
    InvoiceListRow out;
    out.id = row.value(QStringLiteral("id")).toString();
    const QVariant number = row.value(QStringLiteral("invoiceNumber"));
    // Without this test a null number would be converted to 0 and look like a real invoice number.
    if (!number.isNull()) {
        out.invoiceNumber = number.toLongLong();
    }
    out.invoiceDate = row.value(QStringLiteral("invoiceDate")).toString();
    out.total = row.value(QStringLiteral("total")).toDouble();
    out.paymentKind = PaymentKinds::fromStored(row.value(QStringLiteral("paymentType")).toString());
    out.partnerId = RowColumns::optionalText(row, sale ? QStringLiteral("customerId") : QStringLiteral("supplierId"));
    // The walk-in test works on the partner id, so the id must be read first; its result then
    // decides whether the stored name is read at all.
    out.isWalkIn = sale ? TransactionWalkInPartners::isSystemWalkInCustomer(out.partnerId, organizationId)
                        : TransactionWalkInPartners::isSystemWalkInSupplier(out.partnerId, organizationId);
    if (!out.isWalkIn) {
        out.partnerName =
            RowColumns::optionalText(row, sale ? QStringLiteral("customerName") : QStringLiteral("supplierName"));
    }
    return out;
}
