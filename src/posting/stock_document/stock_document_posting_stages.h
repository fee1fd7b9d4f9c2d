#pragma once

#include "posting/posting_stage.h"

struct StockDocumentKind;

// The four stages shared by the stock documents (inventory adjustments and
// opening stock). Each document is one row with no lines and posts exactly
// one stock movement. Scratch "inventory" holds the planned movement as a
// list of one PostInventoryEffect.
class StockDocumentStage : public PostingStage {
protected:
    explicit StockDocumentStage(const StockDocumentKind& kind) : _kind(kind) {}
    const StockDocumentKind& _kind;
};

// Checks the header against the stored row, resolves product, quantity (and
// for adjustments the reason), decides between first post and replay, and
// plans the movement.
class StockDocumentValidationStage : public StockDocumentStage {
public:
    explicit StockDocumentValidationStage(const StockDocumentKind& kind) : StockDocumentStage(kind) {}
    QString stageId() const override { return QStringLiteral("validation"); }
    PostingStageResult run(PostingContext& context) const override;

private:
    void plan(PostingContext& context) const;
};

// Moves the stock and writes the movement row. An adjustment runs on a
// replay too (its existing movement makes that a no-op); an opening stock
// does not.
class StockDocumentInventoryStage : public StockDocumentStage {
public:
    explicit StockDocumentInventoryStage(const StockDocumentKind& kind) : StockDocumentStage(kind) {}
    QString stageId() const override { return QStringLiteral("inventory"); }
    PostingStageResult run(PostingContext& context) const override;
};

class StockDocumentIntegrityStage : public StockDocumentStage {
public:
    explicit StockDocumentIntegrityStage(const StockDocumentKind& kind) : StockDocumentStage(kind) {}
    QString stageId() const override { return QStringLiteral("integrity"); }
    PostingStageResult run(PostingContext& context) const override;
};

// Marks the row posted with the bumped versions. On a replay an adjustment
// row is left alone; an opening stock still in draft is completed.
class StockDocumentFinalizeStage : public StockDocumentStage {
public:
    explicit StockDocumentFinalizeStage(const StockDocumentKind& kind) : StockDocumentStage(kind) {}
    QString stageId() const override { return QStringLiteral("finalize"); }
    PostingStageResult run(PostingContext& context) const override;
};
