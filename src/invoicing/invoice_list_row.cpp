#include "invoicing/invoice_list_row.h"

#include "storage/row_columns.h"

InvoiceListRow InvoiceListRow::fromMap(const QVariantMap& row, DocumentSide side) {
    InvoiceListRow out;
    out.id = row.value(QStringLiteral("id")).toString();
    const QVariant number = row.value(QStringLiteral("invoiceNumber"));
    if (!number.isNull()) {
        out.invoiceNumber = number.toLongLong();
    }
    out.invoiceDate = row.value(QStringLiteral("invoiceDate")).toString();
    out.total = row.value(QStringLiteral("total")).toDouble();
    out.paymentType = row.value(QStringLiteral("paymentType")).toString();
    out.partnerId = RowColumns::optionalText(row, side == DocumentSide::Sale ? QStringLiteral("customerId")
                                                                             : QStringLiteral("supplierId"));
    out.partnerName = RowColumns::optionalText(
        row, side == DocumentSide::Sale ? QStringLiteral("customerName") : QStringLiteral("supplierName"));
    return out;
}
