#include "invoicing/invoice_list_row.h"

namespace {
std::optional<QString> optionalText(const QVariant& v) {
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}
} // namespace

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
    out.partnerId = optionalText(row.value(sale ? QStringLiteral("customerId") : QStringLiteral("supplierId")));
    out.partnerName = optionalText(row.value(sale ? QStringLiteral("customerName") : QStringLiteral("supplierName")));
    return out;
}
