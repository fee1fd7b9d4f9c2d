#pragma once

// Money as it is stored, printed and summed: rounded half away from zero to
// the currency's decimals once, when a document is computed. An amount is
// read as the decimal it was typed as, so 1833.665 (held in binary a hair
// below) rounds up to 1833.67 like the paper sum would.
class MoneyRounding {
public:
    // The decimals of a currency that has cents; the store's own setting
    // replaces it where a caller knows it.
    static constexpr int kDefaultDecimals = 2;

    // `amount` rounded to `decimals` (clamped to 0..6), half away from
    // zero; never -0. NaN and infinities come back as they are.
    static double round(double amount, int decimals = kDefaultDecimals);
};
