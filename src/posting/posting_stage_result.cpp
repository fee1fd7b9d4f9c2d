/*
 * Makes what stages return: one shared proceeding result, or a failure whose code and message are
 * given directly or split from a coded error text.
 */
#include "posting/posting_stage_result.h"

const PostingStageResult& PostingStageResult::proceed() {
    static const PostingStageResult r;
    return r;
}

PostingStageResult PostingStageResult::failure(std::optional<QString> code, std::optional<QString> message) {
    PostingStageResult r;
    r.decision = PostingStageDecision::failure;
    r.code = std::move(code);
    r.message = std::move(message);
    return r;
}

PostingStageResult PostingStageResult::fromStateError(const QString& errorText) {
    const qsizetype colon = errorText.indexOf(QLatin1Char(':'));
    // Without a colon the whole text serves as both code and message; a text starting with a colon
    // gives an empty code.
    return failure(colon < 0 ? errorText : errorText.left(colon), errorText);
}

QString PostingStageResult::decisionText(PostingStageDecision decision) {
    return decision == PostingStageDecision::proceed ? QStringLiteral("PostingStageDecision.proceed")
                                                     : QStringLiteral("PostingStageDecision.failure");
}
