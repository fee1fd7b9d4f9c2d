#include "posting/posting_transaction_guard.h"

#include "cloud/cloud_exception_reporter.h"
#include "posting/posting_pipeline_abort_exception.h"

void PostingTransactionGuard::abortPostingTransactionIfFailed(const PostingResult& result) {
    if (result.success()) {
        return;
    }
    PostingPipelineAbortException abort(result);
    // The report goes out after the caller has gone on: it only records the
    // failure and never changes the outcome.
    OrderedJson context = OrderedJson::object();
    context["phase"] = "posting_transaction_abort";
    context["posting_failure_code"] = result.code().value_or(QString()).toStdString();
    context["posting_failure_message"] = result.message().value_or(QString()).toStdString();
    context["posting_failed_stage"] = result.failedStage().value_or(QString()).toStdString();
    CloudExceptionReporter::reportUnawaited({QStringLiteral("PostingPipelineAbortException"), abort.toString()},
                                            QString(), context);
    throw abort;
}
