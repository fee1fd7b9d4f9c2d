#pragma once

#include <QString>
#include <stdexcept>

// A finding of an integrity check; the integrity stages turn it into a
// failure result with its code and message.
class PostingIntegrityException : public std::runtime_error {
public:
    explicit PostingIntegrityException(const QString& message,
                                       const QString& code = QStringLiteral("posting_integrity_violation"))
        : std::runtime_error(message.toStdString()), _message(message), _code(code) {}

    const QString& message() const { return _message; }
    const QString& code() const { return _code; }
    // "PostingIntegrityException(<code>): <message>".
    QString toString() const { return QStringLiteral("PostingIntegrityException(") + _code + QStringLiteral("): ") + _message; }

private:
    QString _message;
    QString _code;
};
