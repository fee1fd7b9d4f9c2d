#pragma once

#include <QString>

// The refusal texts of the cash box and the expenses (Arabic in both
// interface languages).
class CashMessages {
public:
    static QString expenseTitleRequired();
    static QString expenseAmountInvalid();
};
