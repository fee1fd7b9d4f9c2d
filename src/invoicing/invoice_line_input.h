#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// One document line as it travels from a screen or an importer to the
// invoice, quote and return operations. Quantity and price are always in the
// product's base unit; the unit the user typed the line in travels beside
// them as a label and a factor so documents can show the entered unit.
struct InvoiceLineInput {
    QString productId;
    double quantity = 0;
    double unitPrice = 0;
    std::optional<QString> unitLabel;
    // Base units in one entered unit; 1 for the base unit or an unknown one.
    double entryFactor = 1;

    // The item-row fields stored beside quantity, unitPrice and lineTotal:
    // entryUnitName (absent for a missing or blank label) and toBaseFactor
    // (the entry factor when above 0, else 1).
    QVariantMap entryUnitDbFields() const;
};
