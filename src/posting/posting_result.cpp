/*
 * Makes results in two shapes: a success has no code, message or failed stage, while a failure has
 * a code and a failed stage and leaves the replay flag false.
 */
#include "posting/posting_result.h"

PostingResult PostingResult::succeeded(QStringList completedStages, bool idempotentReplay) {
    PostingResult r;
    r._success = true;
    r._completedStages = std::move(completedStages);
    r._idempotentReplay = idempotentReplay;
    return r;
}

PostingResult PostingResult::failed(std::optional<QString> code, std::optional<QString> message,
                                    const QString& failedStage, QStringList completedStages) {
    PostingResult r;
    r._success = false;
    // An empty code is kept; only an absent one is replaced.
    r._code = code ? std::move(code) : std::optional<QString>(QStringLiteral("stage_failed"));
    r._message = std::move(message);
    r._failedStage = failedStage;
    r._completedStages = std::move(completedStages);
    return r;
}
