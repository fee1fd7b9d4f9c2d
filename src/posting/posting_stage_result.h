#pragma once

#include <QString>
#include <optional>

enum class PostingStageDecision { proceed, failure };

// What one posting stage returns. A proceeding result carries neither code
// nor message.
class PostingStageResult {
public:
    PostingStageDecision decision = PostingStageDecision::proceed;
    std::optional<QString> code;
    std::optional<QString> message;

    static const PostingStageResult& proceed();
    static PostingStageResult failure(std::optional<QString> code, std::optional<QString> message);
    // A failure from the text of a state error raised while applying
    // effects: the code is the text up to its first ":", the message the
    // whole text ("insufficient_stock:p1" gives "insufficient_stock").
    static PostingStageResult fromStateError(const QString& errorText);

    bool isFailure() const { return decision == PostingStageDecision::failure; }
    // "PostingStageDecision.proceed" / "PostingStageDecision.failure".
    static QString decisionText(PostingStageDecision decision);
};
