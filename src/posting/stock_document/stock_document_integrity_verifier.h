#pragma once

#include <QString>

class PostingContext;
struct StockDocumentKind;

// The planned movement as the verifier sees it.
struct StockDocumentEffectView {
    QString movementId;
    QString movementType;
    double quantity = 0.0;
};

// The integrity check of the stock documents: the one movement matches the
// document's quantity and direction, nothing but stock was planned, and no
// cash row, ledger row or second movement refers to the document. Throws
// PostingIntegrityException naming the first finding.
class StockDocumentIntegrityVerifier {
public:
    static void verifyAdjustment(PostingContext& context, const StockDocumentEffectView& view, double quantityDelta);
    static void verifyOpeningStock(PostingContext& context, const StockDocumentEffectView& view, double openingQuantity);

private:
    static void verifyStoredRows(PostingContext& context, const StockDocumentKind& kind,
                                 const StockDocumentEffectView& view);
};
