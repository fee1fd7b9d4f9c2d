/*
 * Fills one print line; the total is not rounded: 1.5 at 0.25 gives 0.375.
 */
#include "support/invoice_print_lines.h"

InvoicePrintLine invoicePrintLine(const QString& name, double qty, double price) {
    InvoicePrintLine l;
    l.productId = name;
    l.productName = name;
    l.quantity = qty;
    l.unitPrice = price;
    l.lineTotal = qty * price;
    l.productUnitName = QStringLiteral("حبة");
    return l;
}
