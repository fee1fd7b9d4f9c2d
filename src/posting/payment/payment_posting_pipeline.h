#pragma once

#include "posting/payment/payment_posting_kind.h"
#include "posting/transactions/transaction_posting_pipeline.h"

// The payment pipeline of one kind: validation, accounting, integrity,
// finalize.
class PaymentPostingPipeline : public TransactionPostingPipeline {
public:
    explicit PaymentPostingPipeline(const PaymentPostingKind& kind) : _kind(kind) {}
    PostingPipelineRunner::Stages buildStages() const override;
    static PostingPipeline create(const PaymentPostingKind& kind);

private:
    const PaymentPostingKind& _kind;
};
