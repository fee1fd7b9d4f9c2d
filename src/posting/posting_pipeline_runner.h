#pragma once

#include "posting/posting_result.h"

#include <memory>
#include <vector>

class PostingContext;
class PostingStage;

// Runs stages in order over one context and stops at the first failure.
// Holds no state; exceptions thrown by a stage pass through unchanged.
class PostingPipelineRunner {
public:
    using Stages = std::vector<std::shared_ptr<const PostingStage>>;

    static const PostingPipelineRunner& instance();
    PostingResult run(PostingContext& context, const Stages& stages) const;
};
