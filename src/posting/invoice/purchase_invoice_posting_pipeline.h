#pragma once

#include "posting/transactions/transaction_posting_pipeline.h"

// validation, inventory, accounting, integrity, finalize for purchase invoices.
class PurchaseInvoicePostingPipeline : public TransactionPostingPipeline {
public:
    PostingPipelineRunner::Stages buildStages() const override;
    static PostingPipeline create();
};
