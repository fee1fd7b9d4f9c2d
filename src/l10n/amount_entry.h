#pragma once

#include "foundation/book_limits.h"

#include <QString>

// The amount rule of BookLimits with its one refusal sentence in the
// interface's language: what every service checks an amount with before
// it is written, and what a form says when a typed amount (read by
// BookLimits::readNumber) is not one the books take.
class AmountEntry {
public:
    using Sign = BookLimits::Sign;

    // The sentence a refused amount of that sign gets.
    static QString refusal(Sign sign);
    static QString quantityRefusal();

    // The amount as whole cents, or a ServiceException with refusal(sign).
    static double require(double amount, Sign sign = Sign::Positive);
};
