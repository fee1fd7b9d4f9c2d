#pragma once

#include "posting/transactions/transaction_posting_pipeline.h"

// validation, inventory, accounting, integrity, finalize for purchase returns.
class PurchaseReturnPostingPipeline : public TransactionPostingPipeline {
public:
    PostingPipelineRunner::Stages buildStages() const override;
    static PostingPipeline create();
};
