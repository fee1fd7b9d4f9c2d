/*
 * Adds cash and stock and takes the rate from the sum, rounded as money.
 */
#include "cash/zakat_estimate.h"

#include "foundation/money_rounding.h"

#include <cmath>

ZakatEstimate ZakatEstimate::of(double cash, double stock) {
    ZakatEstimate out;
    out.base = cash + stock;
    // A NaN, infinite, zero or negative base leaves the estimate at 0; cash 1000 and stock 500
    // give 1500 * 0.025 = 37.5.
    if (std::isfinite(out.base) && out.base > 0) {
        out.zakat = MoneyRounding::round(out.base * kRate);
    }
    return out;
}
