/*
 * Writes numbers into line fields and reads them back, with unreadable and negative text both
 * treated as no value so that callers fall back to the current one.
 */
#include "invoicing/line_field_text.h"

#include "foundation/book_limits.h"

#include <cmath>

QString LineFieldText::format(double value, int decimals) {
    return QString::number(value, 'f', decimals < 0 ? 0 : decimals);
}

std::optional<double> LineFieldText::parse(const QString& text) {
    const std::optional<double> value = BookLimits::readNumber(text);
    if (!value || *value < 0) {
        return std::nullopt;
    }
    return value;
}

double LineFieldText::quantityOrCurrent(const QString& text, double current) {
    return parse(text).value_or(current);
}

// Two decimals give 0.01.
double LineFieldText::priceStep(int decimals) { return decimals <= 0 ? 1.0 : std::pow(10.0, -decimals); }
