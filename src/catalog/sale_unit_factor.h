#pragma once

#include <QVariant>

// How many base units one sale unit holds, read from whatever the stored
// value is: a finite number above 0 counts as it is; anything else is read
// as text, trimmed, with "," taken as the decimal mark ("12,5" is 12.5), and
// counts when it parses to a finite number above 0. Everything else ("abc",
// 0, -3, infinity) reads as 0, which the screens then treat as factor 1.
class SaleUnitFactor {
public:
    static double read(const QVariant& value);
    static double read(double value);
};
