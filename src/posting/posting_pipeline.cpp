/*
 * Hands its stage list to the shared runner for a posting run, and lists the stage ids in that
 * same run order.
 */
#include "posting/posting_pipeline.h"

#include "posting/posting_stage.h"

PostingPipeline::PostingPipeline(PostingPipelineRunner::Stages stages) : _stages(std::move(stages)) {}

QStringList PostingPipeline::stageIds() const {
    QStringList ids;
    for (const auto& s : _stages) {
        ids.append(s->stageId());
    }
    return ids;
}

PostingResult PostingPipeline::run(PostingContext& context) const { return runner().run(context, _stages); }
