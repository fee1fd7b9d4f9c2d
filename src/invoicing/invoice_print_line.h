#pragma once

#include "catalog/product_sale_unit_row.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// One line of a saved invoice as it is printed: the stored line, the
// product's names and its sale units. For a purchase line `unitPrice` holds
// the line's unit cost.
struct InvoicePrintLine {
    QString productId;
    double quantity = 0;
    double unitPrice = 0;
    double lineTotal = 0;
    // None when the product no longer exists.
    std::optional<QString> productName;
    std::optional<QString> entryUnitName;
    std::optional<double> toBaseFactor;
    std::optional<QString> productUnitName;
    // The sale unit with the largest factor; none when the product has none.
    std::optional<QString> primarySaleUnitName;
    std::optional<double> primarySaleUnitFactor;
    // Ordered by sortOrder, then unit name without regard to case.
    QList<ProductSaleUnitRow> saleUnits;

    // The line map: productId, quantity, unitPrice, lineTotal, productName,
    // entryUnitName, toBaseFactor, productUnitName, primarySaleUnitName,
    // primarySaleUnitFactor, saleUnits (a list of sale-unit row maps). Absent
    // values are null variants.
    QVariantMap toVariantMap() const;
};
