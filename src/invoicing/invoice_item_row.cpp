/*
 * Reads a column map into an InvoiceItemRow, keeping an absent entry unit or factor apart from an
 * empty or zero one.
 */
#include "invoicing/invoice_item_row.h"

#include "invoicing/invoice_amounts.h"

#include <cmath>

InvoiceItemRow InvoiceItemRow::fromMap(const QVariantMap& row) {
    InvoiceItemRow out;
    out.productId = row.value(QStringLiteral("productId")).toString();
    out.productName = row.value(QStringLiteral("productName")).toString();
    out.quantity = InvoiceAmounts::storedNumber(row.value(QStringLiteral("quantity")));
    out.unitPrice = InvoiceAmounts::storedNumber(row.value(QStringLiteral("unitPrice")));
    const QVariant unit = row.value(QStringLiteral("entryUnitName"));
    if (unit.isValid() && !unit.isNull()) {
        out.entryUnitName = unit.toString();
    }
    // NaN as the fallback marks a factor that could not be read, so toBaseFactor stays none; a
    // default of 0 would pass for a stored value.
    const double factor = InvoiceAmounts::storedNumber(row.value(QStringLiteral("toBaseFactor")), std::nan(""));
    if (!std::isnan(factor)) {
        out.toBaseFactor = factor;
    }
    out.productUnitName = row.value(QStringLiteral("productUnitName")).toString();
    return out;
}
