#pragma once

// The zakat estimate of the branch: 2.5 % of cash plus stock when that base
// is above 0, else 0, rounded half away from zero to cents like any amount
// the program shows and prints. The capital page and the zakat report both
// read it here, so the two always agree.
struct ZakatEstimate {
    static constexpr double kRate = 0.025;

    // Cash plus stock as it is (it may be negative or 0).
    double base = 0.0;
    // The estimate, never negative.
    double zakat = 0.0;

    static ZakatEstimate of(double cash, double stock);
};
