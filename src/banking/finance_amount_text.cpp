/*
 * Reads typed amounts and writes them with two decimals.
 */
#include "banking/finance_amount_text.h"

#include "foundation/book_limits.h"

std::optional<double> FinanceAmountText::parse(const QString& text) { return BookLimits::readNumber(text); }

// The 'f' format avoids exponents: 1500000 gives "1500000.00".
QString FinanceAmountText::twoDecimals(double value) { return QString::number(value, 'f', 2); }
