/*
 * Builds a sub-unit row whose field texts and numeric amounts start out in agreement. The count is
 * kept only as text, so qty() parses it again on each call.
 */
#include "catalog/inline_sub_draft.h"

#include "catalog/inline_sub_units_cascade.h"
#include "catalog/unit_tree.h"

InlineSubDraft InlineSubDraft::make(const QString& id, const QString& name, double qty, std::optional<double> price,
                                    std::optional<double> cost, const QString& barcode, bool priceManual,
                                    bool costManual) {
    InlineSubDraft d;
    d.id = id;
    d.name = name;
    d.qtyText = formatPlainUnitPrice(qty);
    // No price leaves the field blank, while a price of 0 is still formatted.
    d.priceText = price ? formatPlainUnitPrice(*price) : QString();
    d.costText = cost ? formatPlainUnitPrice(*cost) : QString();
    d.price = price;
    d.cost = cost;
    d.barcode = barcode;
    d.priceManual = priceManual;
    d.costManual = costManual;
    return d;
}

double InlineSubDraft::qty() const { return InlineSubUnitsCascade::readNumber(qtyText).value_or(0.0); }
