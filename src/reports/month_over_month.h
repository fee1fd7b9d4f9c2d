#pragma once

#include "reports/period_totals.h"

// This month from its first day up to today, against the whole previous
// month.
struct MonthOverMonth {
    PeriodTotals currentMonth;
    PeriodTotals previousMonth;
    bool operator==(const MonthOverMonth&) const = default;
};
