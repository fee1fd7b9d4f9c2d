/*
 * Puts the stages in the order they depend on: validation plans the effects that later stages read
 * from the scratch. Every stage shares one kind by reference.
 */
#include "posting/lines/line_posting_pipeline.h"

#include "posting/lines/line_posting_stages.h"

PostingPipelineRunner::Stages LinePostingPipeline::buildStages() const {
    return {std::make_shared<LineValidationStage>(_kind), std::make_shared<LineInventoryStage>(_kind),
            std::make_shared<LineAccountingStage>(_kind), std::make_shared<LineIntegrityStage>(_kind),
            std::make_shared<LineFinalizeStage>(_kind)};
}

PostingPipeline LinePostingPipeline::create(LineDocumentKind document) {
    return LinePostingPipeline(LinePostingKind::of(document)).toPipeline();
}
