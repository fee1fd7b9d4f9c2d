/*
 * Builds the posting pipeline for sales returns; validation comes first because the integrity
 * stage needs the effects it plans.
 */
#include "posting/returns/sales_return_posting_pipeline.h"

#include "posting/returns/return_posting_kind.h"
#include "posting/returns/return_posting_stages.h"

PostingPipelineRunner::Stages SalesReturnPostingPipeline::buildStages() const {
    // The stages keep a reference to this kind, not a copy, so it must outlive them.
    const ReturnPostingKind& kind = ReturnPostingKind::sales();
    return {std::make_shared<ReturnValidationStage>(kind), std::make_shared<ReturnInventoryStage>(kind),
            std::make_shared<ReturnAccountingStage>(kind), std::make_shared<ReturnIntegrityStage>(kind),
            std::make_shared<ReturnFinalizeStage>(kind)};
}

PostingPipeline SalesReturnPostingPipeline::create() {
    static const SalesReturnPostingPipeline pipeline;
    return pipeline.toPipeline();
}
