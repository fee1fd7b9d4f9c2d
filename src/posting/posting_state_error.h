#pragma once

#include <QString>
#include <stdexcept>

// A refusal raised while applying planned effects ("product_not_found:<id>",
// "insufficient_stock:<id>"); the inventory role turns it into a failure
// result through PostingStageResult::fromStateError.
class PostingStateError : public std::runtime_error {
public:
    explicit PostingStateError(const QString& text) : std::runtime_error(text.toStdString()), _text(text) {}
    const QString& text() const { return _text; }

private:
    QString _text;
};
