/*
 * Sets the order of the adjustment stages and builds the pipeline from one shared instance.
 */
#include "posting/inventory_adjustment/inventory_adjustment_posting_pipeline.h"

PostingPipelineRunner::Stages InventoryAdjustmentPostingPipeline::buildStages() const {
    return {std::make_shared<InventoryAdjustmentValidationPostingStage>(), std::make_shared<InventoryAdjustmentInventoryPostingStage>(),
            std::make_shared<InventoryAdjustmentIntegrityPostingStage>(), std::make_shared<InventoryAdjustmentFinalizePostingStage>()};
}

PostingPipeline InventoryAdjustmentPostingPipeline::create() {
    // Constructed on the first call and kept, so the class should hold no state per document.
    static const InventoryAdjustmentPostingPipeline pipeline;
    return pipeline.toPipeline();
}
