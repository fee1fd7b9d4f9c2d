#pragma once

#include "posting/posting_stage_result.h"

#include <QString>

class PostingContext;

// One stage of a posting pipeline. A stage reports an expected failure by
// returning a failure result; only database errors and broken invariants
// are thrown, and they roll the posting transaction back.
class PostingStage {
public:
    virtual ~PostingStage() = default;
    virtual QString stageId() const = 0;
    virtual PostingStageResult run(PostingContext& context) const = 0;
};
