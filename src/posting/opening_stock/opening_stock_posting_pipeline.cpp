/*
 * Assembles the opening stock pipeline from its four stages and hands it out as a PostingPipeline.
 */
#include "posting/opening_stock/opening_stock_posting_pipeline.h"

PostingPipelineRunner::Stages OpeningStockPostingPipeline::buildStages() const {
    // Validation stands first and finalize last, so the checks come before the document is marked
    // as done.
    return {std::make_shared<OpeningStockValidationPostingStage>(), std::make_shared<OpeningStockInventoryPostingStage>(),
            std::make_shared<OpeningStockIntegrityPostingStage>(), std::make_shared<OpeningStockFinalizePostingStage>()};
}

PostingPipeline OpeningStockPostingPipeline::create() {
    // Built on the first call and shared afterwards, which works because the pipeline object has
    // no fields of its own.
    static const OpeningStockPostingPipeline pipeline;
    return pipeline.toPipeline();
}
