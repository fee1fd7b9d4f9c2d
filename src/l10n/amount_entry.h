#pragma once

#include "foundation/book_limits.h"

#include <QString>

// The amount rule of BookLimits with its one refusal sentence in the
// interface's language: what every service checks an amount with before
// it is written, and what every form reads a typed amount with.
class AmountEntry {
public:
    using Sign = BookLimits::Sign;

    // The sentence a refused amount of that sign gets.
    static QString refusal(Sign sign);
    static QString quantityRefusal();

    // The amount as whole cents, or a ServiceException with refusal(sign).
    static double require(double amount, Sign sign = Sign::Positive);
    // The same for an optional amount: none stays none.
    static std::optional<double> requireIfAny(const std::optional<double>& amount, Sign sign);
    // A typed amount read and held to the rule, refused the same way.
    static double requireText(const QString& text, Sign sign = Sign::Positive);
    // A quantity above zero and at most BookLimits::kMaxQuantity, or a
    // ServiceException with quantityRefusal().
    static double requireQuantity(double quantity);
};
