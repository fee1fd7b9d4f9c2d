#pragma once

#include "posting/posting_pipeline.h"

// Base of the pipeline classes of the posted kinds: each builds fresh stage
// objects in run order; toPipeline wraps them into a runnable pipeline.
class TransactionPostingPipeline {
public:
    virtual ~TransactionPostingPipeline() = default;
    virtual PostingPipelineRunner::Stages buildStages() const = 0;
    PostingPipeline toPipeline() const { return PostingPipeline(buildStages()); }
};
