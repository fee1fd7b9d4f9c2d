#pragma once

#include <QString>

// What differs between the two single-row stock documents (inventory
// adjustments and opening stock) as their shared posting stages see it: the
// table and columns of the stored row, the header keys, the movement id
// prefix and the texts of the failures.
struct StockDocumentKind {
    bool adjustment = true;
    QString entityType;     // "inventory_adjustment" / "opening_stock"; also the movements' referenceType
    QString table;          // "inventoryAdjustments" / "openingStocks"
    QString statusColumn;   // "adjustmentStatus" / "openingStatus"
    QString quantityColumn; // "quantityDelta" / "openingQuantity"
    QString dateColumn;     // "adjustmentDate" / "openingDate"
    const char* quantityKey; // header "quantity_delta" / "opening_quantity"
    const char* dateKey;     // header "adjustment_date" / "opening_date"
    QString idPrefix;        // "ia" / "os"
    QString notFoundCode;
    QString notFoundMessage;
    QString alreadyPostedMessage;
    QString linesMessage;
    QString conflictMessage;
    QString verifierSubject; // "adjustment" / "opening stock"
    QString effectsMessage;  // the verifier's cash-or-accounting text

    static const StockDocumentKind& inventoryAdjustment();
    static const StockDocumentKind& openingStock();

    QString documentTypeMessage() const { return QStringLiteral("document_type must be ") + entityType; }
};
