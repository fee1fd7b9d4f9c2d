/*
 * Supplies the two fixed descriptions that let one set of posting stages serve both inventory
 * adjustments and opening stocks. The stages read table, column and key names and failure texts
 * from them, and branch on the adjustment flag where the rules differ.
 */
#include "posting/stock_document/stock_document_kind.h"

const StockDocumentKind& StockDocumentKind::inventoryAdjustment() {
    // Built once on first use and kept until the program ends, so callers may hold the reference,
    // as the draft loader's lambdas do.
    static const StockDocumentKind kind = [] {
        StockDocumentKind k;
        k.adjustment = true;
        // Stock movements are looked up by this text as their referenceType, so a changed value
        // would no longer find movements already stored.
        k.entityType = QStringLiteral("inventory_adjustment");
        k.table = QStringLiteral("inventoryAdjustments");
        k.statusColumn = QStringLiteral("adjustmentStatus");
        k.quantityColumn = QStringLiteral("quantityDelta");
        k.dateColumn = QStringLiteral("adjustmentDate");
        // The keys are plain pointers to string literals, which live as long as the program and
        // need no owner.
        k.quantityKey = "quantity_delta";
        k.dateKey = "adjustment_date";
        k.idPrefix = QStringLiteral("ia");
        k.notFoundCode = QStringLiteral("adjustment_not_found");
        k.notFoundMessage = QStringLiteral("Adjustment does not exist locally");
        k.alreadyPostedMessage = QStringLiteral("Adjustment already posted with newer transaction_version");
        k.linesMessage = QStringLiteral("Inventory adjustment must not have line items");
        k.conflictMessage = QStringLiteral("Adjustment was already posted or modified concurrently");
        k.verifierSubject = QStringLiteral("adjustment");
        k.effectsMessage = QStringLiteral("Inventory adjustment post must not include cash or accounting effects");
        return k;
    }();
    return kind;
}

const StockDocumentKind& StockDocumentKind::openingStock() {
    static const StockDocumentKind kind = [] {
        StockDocumentKind k;
        // The flag defaults to true, so it must be cleared here; otherwise an opening stock would
        // follow the signed-quantity and reason rules.
        k.adjustment = false;
        k.entityType = QStringLiteral("opening_stock");
        k.table = QStringLiteral("openingStocks");
        k.statusColumn = QStringLiteral("openingStatus");
        k.quantityColumn = QStringLiteral("openingQuantity");
        k.dateColumn = QStringLiteral("openingDate");
        k.quantityKey = "opening_quantity";
        k.dateKey = "opening_date";
        k.idPrefix = QStringLiteral("os");
        k.notFoundCode = QStringLiteral("opening_stock_not_found");
        k.notFoundMessage = QStringLiteral("Opening stock does not exist locally");
        k.alreadyPostedMessage = QStringLiteral("Opening stock already posted with newer transaction_version");
        k.linesMessage = QStringLiteral("Opening stock must not have line items");
        k.conflictMessage = QStringLiteral("Opening stock was already posted or modified concurrently");
        k.verifierSubject = QStringLiteral("opening stock");
        k.effectsMessage = QStringLiteral("Opening stock post must not include cash or accounting effects");
        return k;
    }();
    return kind;
}
