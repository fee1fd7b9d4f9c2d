#pragma once

#include <QString>
#include <optional>

// Amounts typed into the finance dialogs, read by the books' one rule
// (BookLimits::readNumber): Western or Arabic-Indic digits with "." or
// "٫" as the decimal mark; a single "," is read as the decimal mark when it
// is not followed by exactly three digits ("2,5" is 2.5). Any grouping
// ("1,500", "1,234.5"), several marks, signs other than a leading "-", inf,
// nan and hex are refused: none, so the caller can keep the old value and
// say why. Whether the amount may be booked is the service's check.
class FinanceAmountText {
public:
    static std::optional<double> parse(const QString& text);
    // The amount with exactly two decimals ("150.00").
    static QString twoDecimals(double value);
};
