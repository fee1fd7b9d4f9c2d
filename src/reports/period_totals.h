#pragma once

// The business totals of a period: sales (leaving out voided invoices and
// price quotes), purchases (leaving out voided ones), expenses and the cash
// box's net movement (in less out) within the period.
struct PeriodTotals {
    double sales = 0.0;
    double purchases = 0.0;
    double expenses = 0.0;
    double cashNet = 0.0;
    bool operator==(const PeriodTotals&) const = default;
};
