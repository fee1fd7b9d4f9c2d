/*
 * Words the exception from the code of the result it carries, so that what() and toString() give
 * the same text.
 */
#include "posting/posting_pipeline_abort_exception.h"

namespace {
QString textOf(const PostingResult& r) {
    return QStringLiteral("PostingPipelineAbortException(") + r.code().value_or(QStringLiteral("failed")) +
           QStringLiteral(")");
}
} // namespace

// The base class is initialised first, so the text is read before result is moved away.
PostingPipelineAbortException::PostingPipelineAbortException(PostingResult result)
    : std::runtime_error(textOf(result).toStdString()), _result(std::move(result)) {}

QString PostingPipelineAbortException::toString() const { return textOf(_result); }
