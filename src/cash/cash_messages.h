#pragma once

#include <QString>

// The refusal texts of the cash box and the expenses.
class CashMessages {
public:
    static QString expenseTitleRequired();
    static QString expenseAmountInvalid();
    // In the interface language.
    static QString cashInvalidAmount();
    static QString cashInvalidType();
    static QString cashManageRefused();
};
