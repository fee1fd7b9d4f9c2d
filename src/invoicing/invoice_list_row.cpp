#include "invoicing/invoice_list_row.h"

#include "storage/row_columns.h"

InvoiceListRow InvoiceListRow::fromMap(const QVariantMap& row, bool sale) {
    InvoiceListRow out;
    out.id = row.value(QStringLiteral("id")).toString();
    const QVariant number = row.value(QStringLiteral("invoiceNumber"));
    if (!number.isNull()) {
        out.invoiceNumber = number.toLongLong();
    }
    out.invoiceDate = row.value(QStringLiteral("invoiceDate")).toString();
    out.total = row.value(QStringLiteral("total")).toDouble();
    out.paymentType = row.value(QStringLiteral("paymentType")).toString();
    out.partnerId = RowColumns::optionalText(row, sale ? QStringLiteral("customerId") : QStringLiteral("supplierId"));
    out.partnerName = RowColumns::optionalText(row, sale ? QStringLiteral("customerName") : QStringLiteral("supplierName"));
    return out;
}
