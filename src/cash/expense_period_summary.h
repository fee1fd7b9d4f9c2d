#pragma once

#include "cash/expense_row.h"

#include <vector>

// The expenses of a half-open range of instants: their number, their total
// and the latest few by expense date.
struct ExpensePeriodSummary {
    qint64 count = 0;
    std::vector<ExpenseRow> recent;
    double total = 0;
};
