#pragma once

class PostingResult;

// Called by every document service inside its posting transaction right
// after the run: a failed result is logged and thrown as a
// PostingPipelineAbortException so that the transaction rolls back.
class PostingTransactionGuard {
public:
    static void abortPostingTransactionIfFailed(const PostingResult& result);
};
