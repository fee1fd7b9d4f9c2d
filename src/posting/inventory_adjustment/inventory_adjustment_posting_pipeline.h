/*
 * Ties the general stock document stages to the inventory adjustment kind. The stage classes add
 * no behaviour of their own: each passes the kind to its base constructor, and the pipeline class
 * strings them together.
 */
#pragma once

#include "posting/stock_document/stock_document_kind.h"
#include "posting/stock_document/stock_document_posting_stages.h"
#include "posting/transactions/transaction_posting_pipeline.h"

class InventoryAdjustmentValidationPostingStage : public StockDocumentValidationStage {
public:
    // Taking no arguments lets buildStages() create the stage without knowing about the kind.
    InventoryAdjustmentValidationPostingStage() : StockDocumentValidationStage(StockDocumentKind::inventoryAdjustment()) {}
};
class InventoryAdjustmentInventoryPostingStage : public StockDocumentInventoryStage {
public:
    InventoryAdjustmentInventoryPostingStage() : StockDocumentInventoryStage(StockDocumentKind::inventoryAdjustment()) {}
};
class InventoryAdjustmentIntegrityPostingStage : public StockDocumentIntegrityStage {
public:
    InventoryAdjustmentIntegrityPostingStage() : StockDocumentIntegrityStage(StockDocumentKind::inventoryAdjustment()) {}
};
class InventoryAdjustmentFinalizePostingStage : public StockDocumentFinalizeStage {
public:
    InventoryAdjustmentFinalizePostingStage() : StockDocumentFinalizeStage(StockDocumentKind::inventoryAdjustment()) {}
};

// The inventory adjustment pipeline: validation, inventory, integrity,
// finalize.
class InventoryAdjustmentPostingPipeline : public TransactionPostingPipeline {
public:
    PostingPipelineRunner::Stages buildStages() const override;
    // Being static and free of parameters, it can be assigned directly as the createPipeline
    // callback of a PostSpec.
    static PostingPipeline create();
};
