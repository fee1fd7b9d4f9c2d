#pragma once

#include <QString>
#include <optional>

// One line of a saved return, with its product as the catalogue has it now.
struct ReturnDocumentLine {
    QString productId;
    double quantity = 0; // base units
    // The line's price per base unit (the unit cost of a purchase return).
    double unitPrice = 0;
    double lineTotal = 0;
    // None when the product is gone.
    std::optional<QString> productName;
    // The product's unit name, barcode and picture; empty when missing.
    QString unitLabel;
    QString barcode;
    QString imagePath;
};
