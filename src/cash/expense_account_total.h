#pragma once

#include <QString>

// One expense account (an expense title) over a period: its number of
// entries and their total.
struct ExpenseAccountTotal {
    QString expenseTitle;
    qint64 entriesCount = 0;
    double totalAmount = 0;
};
