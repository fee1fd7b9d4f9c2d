#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The outcome of posting one document. Its completed-stage list is fixed
// when the result is made; receivers only read it.
class PostingResult {
public:
    static PostingResult succeeded(QStringList completedStages, bool idempotentReplay);
    // A failed result; a missing code becomes "stage_failed".
    static PostingResult failed(std::optional<QString> code, std::optional<QString> message,
                                const QString& failedStage, QStringList completedStages);

    bool success() const { return _success; }
    const std::optional<QString>& code() const { return _code; }
    const std::optional<QString>& message() const { return _message; }
    const std::optional<QString>& failedStage() const { return _failedStage; }
    const QStringList& completedStages() const { return _completedStages; }
    bool idempotentReplay() const { return _idempotentReplay; }

private:
    PostingResult() = default;
    bool _success = false;
    std::optional<QString> _code;
    std::optional<QString> _message;
    std::optional<QString> _failedStage;
    QStringList _completedStages;
    bool _idempotentReplay = false;
};
