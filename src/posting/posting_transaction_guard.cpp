#include "posting/posting_transaction_guard.h"

#include "posting/posting_pipeline_abort_exception.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPostingAbort, "ruzidov.posting")

void PostingTransactionGuard::abortPostingTransactionIfFailed(const PostingResult& result) {
    if (result.success()) {
        return;
    }
    PostingPipelineAbortException abort(result);
    // The report only records the failure; it never changes the outcome.
    qCWarning(lcPostingAbort).noquote() << abort.toString() << "phase=posting_transaction_abort"
                                        << "posting_failure_code=" + result.code().value_or(QString())
                                        << "posting_failure_message=" + result.message().value_or(QString())
                                        << "posting_failed_stage=" + result.failedStage().value_or(QString());
    throw abort;
}
