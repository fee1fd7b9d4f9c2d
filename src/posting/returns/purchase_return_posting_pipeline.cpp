/*
 * Builds the purchase return pipeline by giving the shared return stages the purchase kind.
 */
#include "posting/returns/purchase_return_posting_pipeline.h"

#include "posting/returns/return_posting_kind.h"
#include "posting/returns/return_posting_stages.h"

PostingPipelineRunner::Stages PurchaseReturnPostingPipeline::buildStages() const {
    // The kind is a static that lives until program exit, so stages may refer to it after this
    // call returns.
    const ReturnPostingKind& kind = ReturnPostingKind::purchase();
    return {std::make_shared<ReturnValidationStage>(kind), std::make_shared<ReturnInventoryStage>(kind),
            std::make_shared<ReturnAccountingStage>(kind), std::make_shared<ReturnIntegrityStage>(kind),
            std::make_shared<ReturnFinalizeStage>(kind)};
}

PostingPipeline PurchaseReturnPostingPipeline::create() {
    static const PurchaseReturnPostingPipeline pipeline;
    return pipeline.toPipeline();
}
