/*
 * Binds the shared stock document stages to the opening stock kind and lists them as one pipeline.
 * Each stage class only passes StockDocumentKind::openingStock() to its base, so the behaviour
 * lives in the bases and the differences in the kind.
 */
#pragma once

#include "posting/stock_document/stock_document_kind.h"
#include "posting/stock_document/stock_document_posting_stages.h"
#include "posting/transactions/transaction_posting_pipeline.h"

// The four stage classes must name the same kind, since they work on one document in one run. They
// take no arguments, which lets buildStages create them with a plain make_shared.
class OpeningStockValidationPostingStage : public StockDocumentValidationStage {
public:
    OpeningStockValidationPostingStage() : StockDocumentValidationStage(StockDocumentKind::openingStock()) {}
};
class OpeningStockInventoryPostingStage : public StockDocumentInventoryStage {
public:
    OpeningStockInventoryPostingStage() : StockDocumentInventoryStage(StockDocumentKind::openingStock()) {}
};
class OpeningStockIntegrityPostingStage : public StockDocumentIntegrityStage {
public:
    OpeningStockIntegrityPostingStage() : StockDocumentIntegrityStage(StockDocumentKind::openingStock()) {}
};
class OpeningStockFinalizePostingStage : public StockDocumentFinalizeStage {
public:
    OpeningStockFinalizePostingStage() : StockDocumentFinalizeStage(StockDocumentKind::openingStock()) {}
};

// The opening stock pipeline: validation, inventory, integrity, finalize.
class OpeningStockPostingPipeline : public TransactionPostingPipeline {
public:
    PostingPipelineRunner::Stages buildStages() const override;
    static PostingPipeline create();
};
