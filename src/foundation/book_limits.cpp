#include "foundation/book_limits.h"

#include "foundation/local_timestamp.h"
#include "foundation/money_rounding.h"

#include <cmath>

bool BookLimits::isWholeCents(double amount) {
    if (!std::isfinite(amount) || std::fabs(amount) > 1e15) {
        return false;
    }
    const double cents = amount * 100;
    // A sum of cents held in binary may miss its whole value by far less
    // than a millionth of a cent; a typed fraction of a cent never does.
    return std::fabs(cents - std::round(cents)) <= 1e-6 * std::max(1.0, std::fabs(cents) / 1e9);
}

std::optional<double> BookLimits::positiveCents(double amount) {
    if (!isWholeCents(amount)) {
        return std::nullopt;
    }
    const double rounded = MoneyRounding::round(amount, 2);
    if (!(rounded > 0) || rounded > kMaxAmount) {
        return std::nullopt;
    }
    return rounded;
}

bool BookLimits::dateInRange(const QDateTime& when) {
    if (!when.isValid()) {
        return false;
    }
    const int year = when.date().year();
    return year >= kMinYear && year <= kMaxYear;
}

bool BookLimits::stampInRange(const QString& stamp) { return dateInRange(LocalTimestamp::parse(stamp)); }
