#pragma once

#include "posting/posting_pipeline_runner.h"

class PostingContext;

// A runnable pipeline: a fixed list of stages in run order and the shared
// runner. Made for one posting and dropped after it.
class PostingPipeline {
public:
    explicit PostingPipeline(PostingPipelineRunner::Stages stages);

    const PostingPipelineRunner::Stages& stages() const { return _stages; }
    const PostingPipelineRunner& runner() const { return PostingPipelineRunner::instance(); }
    QStringList stageIds() const;

    PostingResult run(PostingContext& context) const;

private:
    const PostingPipelineRunner::Stages _stages;
};
