#pragma once

// Sums of a list of finance movements: what came in, what went out, the
// fees, and in − out − fees.
struct FinanceMovementTotals {
    double in = 0;
    double out = 0;
    double fees = 0;
    double net = 0;
};
