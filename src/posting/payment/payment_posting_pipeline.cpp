/*
 * Lines up the four payment stages for one kind; validation must run first because it plans the
 * effects that accounting and integrity read.
 */
#include "posting/payment/payment_posting_pipeline.h"

#include "posting/payment/payment_posting_stages.h"

PostingPipelineRunner::Stages PaymentPostingPipeline::buildStages() const {
    return {std::make_shared<PaymentValidationPostingStage>(_kind), std::make_shared<PaymentAccountingPostingStage>(_kind),
            std::make_shared<PaymentIntegrityPostingStage>(_kind), std::make_shared<PaymentFinalizePostingStage>(_kind)};
}

PostingPipeline PaymentPostingPipeline::create(const PaymentPostingKind& kind) {
    // Built anew on each call, as the pipeline depends on the kind passed in.
    return PaymentPostingPipeline(kind).toPipeline();
}
