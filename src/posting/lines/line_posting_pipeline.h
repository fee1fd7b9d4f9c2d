#pragma once

#include "posting/lines/line_posting_kind.h"
#include "posting/transactions/transaction_posting_pipeline.h"

// validation, inventory, accounting, integrity, finalize of a document
// posted line by line, for its kind.
class LinePostingPipeline : public TransactionPostingPipeline {
public:
    explicit LinePostingPipeline(const LinePostingKind& kind) : _kind(kind) {}
    PostingPipelineRunner::Stages buildStages() const override;
    static PostingPipeline create(LineDocumentKind document);

private:
    const LinePostingKind& _kind;
};
