#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// One stored line of an invoice or quote as it is read back for editing:
// the quantity and price in the product's stock unit, the unit the line was
// entered in, and the product's name and stock unit from the catalogue.
struct InvoiceItemRow {
    QString productId;
    // Empty for a product no longer in the catalogue.
    QString productName;
    double quantity = 0;
    // The sale's unit price or the purchase's unit cost.
    double unitPrice = 0;
    // As stored (not trimmed); none when null.
    std::optional<QString> entryUnitName;
    // None when null or not a number.
    std::optional<double> toBaseFactor;
    // The product's stock unit; empty when unknown.
    QString productUnitName;

    // The item columns (productId, productName, quantity, unitPrice,
    // entryUnitName, toBaseFactor, productUnitName).
    static InvoiceItemRow fromMap(const QVariantMap& row);
};
