#pragma once

#include <QString>
#include <optional>

// The price-quote desk keeps its customer and the quote it edits as
// optional texts; it reads them trimmed, a missing text as an empty one.
class QuoteDeskOptionalText {
public:
    static QString trimmed(const std::optional<QString>& text);
    static bool isBlank(const std::optional<QString>& text);
};
