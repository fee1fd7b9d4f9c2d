/*
 * Runs the stages one after another over a shared context and turns the first failure, or the end
 * of the list, into a PostingResult.
 */
#include "posting/posting_pipeline_runner.h"

#include "posting/posting_context.h"
#include "posting/posting_stage.h"

const PostingPipelineRunner& PostingPipelineRunner::instance() {
    static const PostingPipelineRunner runner;
    return runner;
}

PostingResult PostingPipelineRunner::run(PostingContext& context, const Stages& stages) const {
    QStringList completed;
    for (const auto& stage : stages) {
        const PostingStageResult result = stage->run(context);
        if (result.isFailure()) {
            // The failing stage is named on its own; completed holds just those before it.
            return PostingResult::failed(result.code, result.message, stage->stageId(), completed);
        }
        completed.append(stage->stageId());
    }
    // Read after the last stage, so a stage can still set the replay flag.
    return PostingResult::succeeded(completed, context.scratch().isTrue(QStringLiteral("idempotent_replay")));
}
