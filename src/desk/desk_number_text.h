#pragma once

#include <QString>

// The number form of the desk calculator and the currency converter:
// Western digits and "." as the decimal mark. A whole number below 10^12 is
// written without a point; any other number in fixed notation with the given
// decimals (halves away from zero), trailing zeros and a trailing point
// removed; from 10^21 on the shortest exponential form (1e+21).
class DeskNumberText {
public:
    // Not-a-number and infinities give `invalid`.
    static QString format(double value, int decimals, const QString& invalid);
    // A decimal floating-point text (optional "-", digits, optional "." with
    // or without digits, optional exponent); none for anything else.
    static bool parse(const QString& text, double* value);
};
