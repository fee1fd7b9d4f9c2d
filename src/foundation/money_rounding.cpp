#include "foundation/money_rounding.h"

#include <algorithm>
#include <cmath>

double MoneyRounding::round(double amount, int decimals) {
    if (!std::isfinite(amount)) {
        return amount;
    }
    const int places = std::clamp(decimals, 0, 6);
    const double scale = std::pow(10.0, places);
    const double scaled = amount * scale;
    // Settle the binary error first: six more places than the currency has
    // are far below any amount a person typed and far above the error of
    // one multiplication, so a typed half lands on its half.
    const double settled = std::round(scaled * 1e6) / 1e6;
    const double whole = std::round(settled);
    const double out = whole / scale;
    return out == 0 ? 0.0 : out;
}
