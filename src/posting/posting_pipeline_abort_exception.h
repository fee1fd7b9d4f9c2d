#pragma once

#include "posting/posting_result.h"

#include <QString>
#include <stdexcept>

// Carries a failed posting result out of the posting transaction, which then
// rolls back; the document service turns it back into the result.
class PostingPipelineAbortException : public std::runtime_error {
public:
    explicit PostingPipelineAbortException(PostingResult result);

    const PostingResult& result() const { return _result; }
    // "PostingPipelineAbortException(<code>)", "failed" standing in for a
    // missing code.
    QString toString() const;

private:
    PostingResult _result;
};
