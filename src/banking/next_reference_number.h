#pragma once

#include <QString>
#include <optional>

// The reference or cheque number that follows a previous one: the last run
// of digits counts up by one, padded with zeros to its old length, and the
// text around it stays ("TRX-0099" → "TRX-0100", "A-0099/B" → "A-0100/B",
// "99" → "100"). None for a blank text, one without digits, or a run too
// long to count up.
class NextReferenceNumber {
public:
    static std::optional<QString> propose(const QString& previous);
};
