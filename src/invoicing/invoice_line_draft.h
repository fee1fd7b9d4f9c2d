#pragma once

#include <QString>
#include <optional>

// One line of the invoice being edited. Quantity and price are always in
// the product's base unit; the entry unit only changes how the line is
// typed and shown. A value: every change makes a new line.
struct InvoiceLineDraft {
    // The entry unit marker of the product's base unit.
    static inline const QString kBaseUnit = QStringLiteral("__base__");

    QString productId;
    // "-" when the product row had no name.
    QString productName;
    double quantity = 0;
    double unitPrice = 0;
    // The base unit's name for a base-unit line, else the entry unit's name.
    std::optional<QString> unitName;
    QString entryUnitChoice = kBaseUnit;

    // A copy with the given fields replaced; an absent one keeps its field
    // (so a copy cannot clear unitName).
    InvoiceLineDraft copyWith(std::optional<double> newQuantity, std::optional<double> newUnitPrice = std::nullopt,
                              std::optional<QString> newUnitName = std::nullopt,
                              std::optional<QString> newEntryUnitChoice = std::nullopt) const {
        InvoiceLineDraft d = *this;
        if (newQuantity) {
            d.quantity = *newQuantity;
        }
        if (newUnitPrice) {
            d.unitPrice = *newUnitPrice;
        }
        if (newUnitName) {
            d.unitName = *newUnitName;
        }
        if (newEntryUnitChoice) {
            d.entryUnitChoice = *newEntryUnitChoice;
        }
        return d;
    }

    double lineTotal() const { return quantity * unitPrice; }
};
