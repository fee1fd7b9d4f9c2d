/*
 * Reads optional texts trimmed, so a missing text and one of spaces are both blank.
 */
#include "invoicing/quote_desk_optional_text.h"

QString QuoteDeskOptionalText::trimmed(const std::optional<QString>& text) {
    return text.value_or(QString()).trimmed();
}

bool QuoteDeskOptionalText::isBlank(const std::optional<QString>& text) {
    return trimmed(text).isEmpty();
}
